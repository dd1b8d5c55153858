/*
 * Tells which paths belong to the console and copies an HTTP request into the form its service
 * takes.
 */
#include "tracker/console/ConsoleRoutes.h"

namespace makiru::tracker {

bool IsConsolePath(std::string_view path) {
  constexpr std::string_view kRoot = "/console";
  // The next character must be a slash or the end, so "/consoles" is not taken.
  return path.substr(0, kRoot.size()) == kRoot &&
         (path.size() == kRoot.size() || path[kRoot.size()] == '/');
}

ConsoleRequest ConsoleRequestOf(const HttpRequest& request, std::int64_t nowMs) {
  // The values are matched by position: keep them in ConsoleRequest's order.
  return {request.method,
          request.path,
          request.Header("Cookie"),
          request.Header("X-CSRF-Token"),
          request.body,
          request.peer,
          nowMs,
          request.query,
          request.Header("Origin"),
          request.Header("Referer"),
          request.Header("Host")};
}

}  // namespace makiru::tracker
