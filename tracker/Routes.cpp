#include "tracker/Routes.h"

#include <algorithm>
#include <cctype>

#include "tracker/JsonText.h"
#include "tracker/RequestLog.h"
#include "tracker/console/ConsoleRoutes.h"

namespace makiru::tracker {
namespace {

constexpr std::string_view kEndpointPrefix = "/tracker/";

// "/tracker/NAME" with NAME of letters only: the endpoint's name, else empty.
std::string EndpointName(const std::string& path) {
  if (path.rfind(kEndpointPrefix, 0) != 0) return {};
  std::string name = path.substr(kEndpointPrefix.size());
  bool letters = std::all_of(name.begin(), name.end(),
                             [](unsigned char c) { return std::isalpha(c) != 0 && c < 0x80; });
  return letters ? name : std::string();
}

bool IsRoutedMethod(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "POST" || method == "PUT" ||
         method == "DELETE" || method == "PATCH";
}

}  // namespace

HttpReply Refusal(int status, int code, const std::string& reason) {
  HttpReply reply;
  reply.status = status;
  reply.body = JsonText({{"ServerReturnCode", code}, {"serverTime", NowMs()}, {"message", reason}});
  reply.note = "refused: " + reason;
  return reply;
}

Routes::Routes(Store& store, TrackerService& service, ConsoleService& console, Clock clock)
    : _store(store), _service(service), _console(console), _clock(std::move(clock)) {}

HttpReply Routes::Answer(const HttpRequest& request) {
  if (!IsRoutedMethod(request.method)) return Refusal(405, 4, "there is no such path");
  std::string method = request.method == "HEAD" ? "GET" : request.method;
  if (method == "POST") {
    std::string name = EndpointName(request.path);
    if (!name.empty()) return Endpoint(name, request.body);
  }
  if (IsConsolePath(request.path)) {
    ConsoleRequest asked = ConsoleRequestOf(request, _clock());
    asked.method = method;
    ConsoleAnswer answer = _console.Handle(asked);
    return {answer.status,
            std::move(answer.body),
            std::move(answer.contentType),
            std::move(answer.headers),
            std::move(answer.note),
            0};
  }
  if (method == "GET" && request.path == "/health") return Health();
  return {404, R"({"message":"there is no such path"})", "application/json", {}, "", 0};
}

HttpReply Routes::Endpoint(const std::string& name, const std::string& body) {
  constexpr const char* kJson = "application/json";
  tracker::Answer answer;
  try {
    std::int64_t now = _clock();
    _store.InSharedCommit([&] { answer = _service.Handle(name, body, now); });
  } catch (const StoreError& error) {
    return {500,
            R"({"ServerReturnCode":-1,"message":"the store failed"})",
            kJson,
            {},
            std::string("store: ") + error.what(),
            0};
  } catch (const std::exception& error) {
    return {500,
            R"({"ServerReturnCode":-1,"message":"internal error"})",
            kJson,
            {},
            std::string("error: ") + error.what(),
            0};
  }
  return {answer.status,          std::move(answer.body), std::move(answer.contentType), {},
          std::move(answer.note), answer.holdSeconds};
}

HttpReply Routes::Health() {
  try {
    _store.Ping();
    return {200, R"({"status":"ok"})", "application/json", {}, "", 0};
  } catch (const std::exception& error) {
    return {503, R"({"status":"unavailable"})",         "application/json",
            {},  std::string("store: ") + error.what(), 0};
  }
}

}  // namespace makiru::tracker
