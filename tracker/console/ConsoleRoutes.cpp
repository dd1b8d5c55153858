#include "tracker/console/ConsoleRoutes.h"

namespace makiru::tracker {

void AddConsoleRoutes(httplib::Server& server, ConsoleService& console, ConsoleClock now,
                      ConsoleLogLine log, ConsolePeer peer) {
  auto handler = [&console, now = std::move(now), log = std::move(log), peer = std::move(peer)](
                     const httplib::Request& request, httplib::Response& response) {
    ConsoleRequest asked{request.method,
                         request.path,
                         request.get_header_value("Cookie"),
                         request.get_header_value("X-CSRF-Token"),
                         request.body,
                         peer(request),
                         now(),
                         {request.params.begin(), request.params.end()},
                         request.get_header_value("Origin"),
                         request.get_header_value("Referer"),
                         request.get_header_value("Host")};
    ConsoleAnswer answer = console.Handle(asked);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    response.set_content(answer.body, answer.contentType);
    log(request, answer.status, answer.note);
  };
  const std::string paths = R"(/console(/[\s\S]*)?)";
  server.Get(paths, handler);
  server.Post(paths, handler);
  server.Put(paths, handler);
  server.Delete(paths, handler);
  server.Patch(paths, handler);
}

}  // namespace makiru::tracker
