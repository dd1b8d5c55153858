#pragma once
// The console on the HTTPS listener: every method on "/console" and below goes to the
// ConsoleService, with the server's clock and its log line.
//
//   AddConsoleRoutes(server, console, [&] { return clock(); }, [&](auto& r, int s, auto& n) {...});
//
// Added before the server's catch-all routes, which would otherwise take these paths.

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tracker/console/ConsoleService.h"

namespace makiru::tracker {

using ConsoleClock = std::function<std::int64_t()>;
using ConsoleLogLine =
    std::function<void(const httplib::Request&, int status, const std::string& note)>;
// The address of the client a request came from (ClientAddress.h).
using ConsolePeer = std::function<std::string(const httplib::Request&)>;

// `console`, `now`, `log` and `peer` must outlive the server's listening.
void AddConsoleRoutes(httplib::Server& server, ConsoleService& console, ConsoleClock now,
                      ConsoleLogLine log, ConsolePeer peer);

}  // namespace makiru::tracker
