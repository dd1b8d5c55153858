#pragma once
// The address of the client a request came from, for the log and the console's limit on failed
// logins per address. Behind a load balancer every connection comes from the balancer, which
// names the client in the X-Forwarded-For header; the header is believed only on a connection
// from an address the command line trusts (`serve --trusted-proxy ADDRESS`), since anyone else
// could write any address there.
//
//   ClientAddress("127.0.0.1", "203.0.113.9", {"127.0.0.1"})  // "203.0.113.9"
//   ClientAddress("198.51.100.4", "203.0.113.9", {"127.0.0.1"})  // "198.51.100.4"
//
// The last address of the header is the one the trusted proxy added; a header that does not
// end in an IPv4 or IPv6 address leaves the connection's own address.

#include <string>
#include <string_view>
#include <vector>

namespace makiru::tracker {

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// Whether the text is an IPv4 or IPv6 address, as the command line's --trusted-proxy must be.
bool IsIpAddress(const std::string& text);

}  // namespace makiru::tracker
