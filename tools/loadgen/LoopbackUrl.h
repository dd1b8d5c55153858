#pragma once

#include <stdexcept>
#include <string>

namespace makiru::loadgen {

// The base address of the tracker under load. Only this machine may be loaded: the host must
// be 127.0.0.1, localhost or [::1], and the scheme https.
struct LoopbackUrl {
  std::string host;  // as given to the TLS client, without brackets ("::1")
  int port = 443;
  std::string basePath;  // "/tracker", never ending in "/" ("" for the root)

  std::string Endpoint(const std::string& name) const { return basePath + "/" + name; }
};

class UrlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses "https://HOST[:PORT][/PATH]"; throws UrlError naming what is wrong.
LoopbackUrl ParseLoopbackUrl(const std::string& url);

}  // namespace makiru::loadgen
