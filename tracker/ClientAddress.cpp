/*
 * Picks the address to hold a request against: the connection's own, or the last one in the
 * forwarded header when a trusted proxy made the connection.
 */
#include "tracker/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>

namespace makiru::tracker {

bool IsIpAddress(const std::string& text) {
  // Sixteen bytes hold an IPv6 address, the larger of the two forms.
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  if (forwardedFor.empty() ||
      std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) {
    return peer;
  }
  // For "a, b" this takes " b", trimmed below; without a comma, npos + 1 wraps to 0 and the whole
  // header is taken.
  std::string_view last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  std::string client(last);
  return IsIpAddress(client) ? client : peer;
}

}  // namespace makiru::tracker
