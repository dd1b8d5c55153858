/*
 * Decides reachability from the kernel's own tables, without sending anything. Current takes the
 * interface flags first and reads the routing tables only when a non-loopback interface is up,
 * since an address without a default route leads no further than the local network.
 * HasDefaultRoute works on text passed in, so it can be tried without the real files.
 */
#include "platform/device/DesktopReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace makiru {
namespace {

// An unreadable file gives empty text, which then holds no routes; this covers a system without
// IPv6.
std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Interfaces {
  bool external = false;
  bool loopback = false;
};

Interfaces InterfacesUp() {
  Interfaces found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address at all, and its pointer is then null.
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // UP is the administrative state and RUNNING the operational one, so an enabled port with no
    // cable does not count.
    if (!(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_RUNNING)) continue;
    (entry->ifa_flags & IFF_LOOPBACK ? found.loopback : found.external) = true;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace

bool DesktopReachability::HasDefaultRoute(const std::string& ipv4Table,
                                          const std::string& ipv6Table) {
  // IPv4: columns Iface Destination Gateway Flags ...; a default route has destination 0 and
  // mask 0, and is up (flag 1).
  std::istringstream v4(ipv4Table);
  std::string line;
  std::getline(v4, line);  // header
  while (std::getline(v4, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refs, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask))
      continue;
    // Flags are hexadecimal: "0003" parses to 3, whose lowest bit marks the route as up.
    const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
    if (destination == "00000000" && mask == "00000000" && (flagBits & 1) && iface != "lo")
      return true;
  }
  // IPv6: destination, prefix length, source, source prefix, next hop, metric, refs, use,
  // flags, iface; a default route is ::/0 through another interface than loopback.
  std::istringstream v6(ipv6Table);
  while (std::getline(v6, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, hop, metric, refs, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> hop >> metric >> refs >>
          use >> flags >> iface))
      continue;
    // The address is written as 32 digits without colons. Requiring a nonzero next hop leaves out
    // default entries that name no gateway.
    if (destination == std::string(32, '0') && prefix == "00" && iface != "lo" &&
        hop != std::string(32, '0'))
      return true;
  }
  return false;
}

bool DesktopReachability::IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

NetworkReachability DesktopReachability::Current() const {
  const Interfaces up = InterfacesUp();
  // Comes before the route check because a backend on this machine needs no route, so the answer
  // holds even with the network unplugged.
  if (_loopback == LoopbackBackend::Yes && up.loopback)
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (up.external && HasDefaultRoute(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route")))
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace makiru
