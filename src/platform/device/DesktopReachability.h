#pragma once
// Reachability on a Linux desktop: reachable over the local network when an interface other
// than loopback is up and has an address, and the routing table has a default route
// (/proc/net/route or /proc/net/ipv6_route). A backend on this machine is reached over
// loopback alone, so with LoopbackBackend::Yes the loopback interface counts as well.

#include <string>

#include "platform/device/Reachability.h"

namespace makiru {

enum class LoopbackBackend { No, Yes };

class DesktopReachability final : public Reachability {
 public:
  explicit DesktopReachability(LoopbackBackend loopback = LoopbackBackend::No)
      : _loopback(loopback) {}
  NetworkReachability Current() const override;

  // Whether a routing table text (the format of /proc/net/route or /proc/net/ipv6_route) has a
  // default route.
  static bool HasDefaultRoute(const std::string& ipv4Table, const std::string& ipv6Table);
  // Whether `host` names this machine over loopback ("localhost", 127.x.x.x, ::1).
  static bool IsLoopbackHost(const std::string& host);

 private:
  LoopbackBackend _loopback;
};

}  // namespace makiru
