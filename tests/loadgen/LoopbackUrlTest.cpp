/*
 * Runs ParseLoopbackUrl over two tables: URLs it must split into host, port and base path, and
 * URLs it must refuse by throwing UrlError.
 */
#include "tools/loadgen/LoopbackUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace makiru::loadgen {
namespace {

TEST(LoopbackUrlTest, AcceptsTheLoopbackHosts) {
  struct Case {
    std::string url;
    std::string host;
    int port;
    std::string base;
  };
  // Without a port the URL gets 443, and one trailing slash is dropped from the base path.
  // "LocalHost" matches whatever its letter case but is returned as written, and "[::1]" loses its
  // brackets.
  for (const Case& c : {Case{"https://127.0.0.1:8443/tracker", "127.0.0.1", 8443, "/tracker"},
                        Case{"https://localhost/tracker/", "localhost", 443, "/tracker"},
                        Case{"https://LocalHost:1", "LocalHost", 1, ""},
                        Case{"https://[::1]:65535/a/b", "::1", 65535, "/a/b"}}) {
    LoopbackUrl url = ParseLoopbackUrl(c.url);
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.basePath, c.base) << c.url;
  }
  EXPECT_EQ(ParseLoopbackUrl("https://127.0.0.1:9/tracker").Endpoint("initialize"),
            "/tracker/initialize");
}

TEST(LoopbackUrlTest, RefusesEverythingElse) {
  // The host has to match as a whole, so "127.0.0.1.example.com" fails despite its beginning.
  // Ports 0 and 65536 lie just outside the accepted 1 to 65535.
  for (const char* url :
       {"https://10.0.0.1:8443/tracker", "https://example.com/tracker",
        "https://127.0.0.1.example.com/tracker", "https://localhost.example.com/",
        "https://127.0.0.2/tracker", "https://[::2]/tracker", "https://user@127.0.0.1/tracker",
        "https://evil.com@127.0.0.1/", "http://127.0.0.1:8443/tracker", "127.0.0.1:8443",
        "https://127.0.0.1:0/tracker", "https://127.0.0.1:65536/", "https://127.0.0.1:84a3/",
        "https://127.0.0.1:/tracker", "https://[::1/tracker", "https://[::1]x/tracker",
        "https://127.0.0.1/tracker?x=1", "https:///tracker", ""}) {
    EXPECT_THROW(ParseLoopbackUrl(url), UrlError) << url;
  }
}

}  // namespace
}  // namespace makiru::loadgen
