#include "tracker/ClientAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace makiru::tracker_test {
namespace {

using tracker::ClientAddress;

TEST(ClientAddressTest, TheForwardedAddressIsBelievedOnlyFromATrustedProxy) {
  const std::vector<std::string> trusted{"127.0.0.1", "::1"};
  struct Case {
    std::string peer;
    std::string header;
    std::string expected;
  };
  const Case cases[] = {
      {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
      {"::1", "2001:db8::7", "2001:db8::7"},
      // The proxy appends the address it saw; what the client wrote before it is not believed.
      {"127.0.0.1", "10.9.9.9, 203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", " 203.0.113.9\t", "203.0.113.9"},
      // From anyone else the header is the client's own word.
      {"198.51.100.4", "203.0.113.9", "198.51.100.4"},
      {"127.0.0.2", "203.0.113.9", "127.0.0.2"},
      // No header, or one that does not end in an address.
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9,", "127.0.0.1"},
      {"127.0.0.1", "unknown", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9\nforged log line", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9:443", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientAddress(c.peer, c.header, trusted), c.expected)
        << "peer " << c.peer << ", header '" << c.header << "'";
  }
  EXPECT_EQ(ClientAddress("127.0.0.1", "203.0.113.9", {}), "127.0.0.1");
}

}  // namespace
}  // namespace makiru::tracker_test
