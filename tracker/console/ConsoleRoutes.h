#pragma once
// The console on the HTTPS listener: every method on "/console" and below goes to the
// ConsoleService (Routes.h sends it there), which sees the request as a ConsoleRequest.
//
//   if (IsConsolePath(request.path)) answer = console.Handle(ConsoleRequestOf(request, now));

#include <cstdint>
#include <string_view>

#include "tracker/HttpRequest.h"
#include "tracker/console/ConsoleService.h"

namespace makiru::tracker {

// "/console" itself or a path below it.
bool IsConsolePath(std::string_view path);

ConsoleRequest ConsoleRequestOf(const HttpRequest& request, std::int64_t nowMs);

}  // namespace makiru::tracker
