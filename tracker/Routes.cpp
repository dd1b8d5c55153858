/*
 * Picks who answers a request and turns the outcome into an HttpReply. An endpoint's POST runs
 * TrackerService inside a commit shared through the store; the console, the health check and the
 * refusals are answered directly. Answer blocks until the commit ends, while AnswerLater and
 * AnswerQueued put the request in a Pending that two callbacks share: one fills in the answer, the
 * other delivers it. On each path a failed commit replaces whatever answer the service had given.
 */
#include "tracker/Routes.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>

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
  // all_of is true for an empty range, so "/tracker/" passes this test with an empty name, which
  // callers read as no endpoint. "/tracker/a1" fails it and gives the same result.
  bool letters = std::all_of(name.begin(), name.end(),
                             [](unsigned char c) { return std::isalpha(c) != 0 && c < 0x80; });
  return letters ? name : std::string();
}

bool IsRoutedMethod(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "POST" || method == "PUT" ||
         method == "DELETE" || method == "PATCH";
}

// The reply to an endpoint's request: its answer, or the failure its calls ended with.
HttpReply EndpointReply(tracker::Answer answer, const std::exception_ptr& failure) {
  constexpr const char* kJson = "application/json";
  if (failure) {
    try {
      // Rethrown only to sort the failure by its type. The error's own text goes into the note,
      // while the body stays general.
      std::rethrow_exception(failure);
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
    } catch (...) {
      return {500, R"({"ServerReturnCode":-1,"message":"internal error"})", kJson, {}, "error", 0};
    }
  }
  return {answer.status,          std::move(answer.body), std::move(answer.contentType), {},
          std::move(answer.note), answer.holdSeconds};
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
  // The method is judged before the path, so one outside the list gets 405 even below /console.
  if (!IsRoutedMethod(request.method)) return Refusal(405, 4, "there is no such path");
  std::string method = request.method == "HEAD" ? "GET" : request.method;
  if (method == "POST") {
    std::string name = EndpointName(request.path);
    // A POST that names no endpoint goes on to the console, and ends as a 404 if that does not own
    // the path either.
    if (!name.empty()) return Endpoint(name, request.body);
  }
  if (IsConsolePath(request.path)) {
    ConsoleRequest asked = ConsoleRequestOf(request, _clock());
    // ConsoleRequestOf reads the original request, so the method is set again here for a HEAD to
    // reach the console as GET.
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

// The clock is read inside the try, so its failure becomes a 500 like one of the store. If the
// commit fails after Handle has filled in the answer, the failure still decides the reply.
HttpReply Routes::Endpoint(const std::string& name, const std::string& body) {
  tracker::Answer answer;
  std::exception_ptr failure;
  try {
    std::int64_t now = _clock();
    _store.InSharedCommit([&] { answer = _service.Handle(name, body, now); });
  } catch (...) {
    failure = std::current_exception();
  }
  return EndpointReply(std::move(answer), failure);
}

// An endpoint's request while its calls wait for their commit: owned by the calls and by
// `done` alike, whichever of them ends last.
struct Routes::Pending {
  HttpRequest request;
  std::string name;
  std::int64_t now = 0;
  tracker::Answer answer;
  Answered answered;
};

// The function holds `this` as a plain pointer, so the routes must outlive the queued calls. It
// reads the name and body from pending when it runs, which must be before DoneOf's function moves
// the request away.
std::function<void()> Routes::CallsOf(const std::shared_ptr<Pending>& pending) {
  return [this, pending] {
    pending->answer = _service.Handle(pending->name, pending->request.body, pending->now);
  };
}

// Good for one call only, since it moves the request and the answer out of pending.
std::function<void(std::exception_ptr)> Routes::DoneOf(const std::shared_ptr<Pending>& pending) {
  return [pending](std::exception_ptr failure) {
    pending->answered(std::move(pending->request),
                      EndpointReply(std::move(pending->answer), failure));
  };
}

void Routes::AnswerLater(HttpRequest request, Answered answered) {
  std::string name;
  if (request.method == "POST") name = EndpointName(request.path);
  if (name.empty()) {
    HttpReply reply = Answer(request);
    answered(std::move(request), std::move(reply));
    return;
  }
  std::int64_t now = 0;
  try {
    // Read before the request is moved into Pending: if the clock throws, the request and
    // `answered` are still here to deliver the 500.
    now = _clock();
  } catch (...) {
    answered(std::move(request), EndpointReply({}, std::current_exception()));
    return;
  }
  auto pending = std::make_shared<Pending>(
      Pending{std::move(request), std::move(name), now, {}, std::move(answered)});
  _store.SubmitSharedCommit(CallsOf(pending), DoneOf(pending));
}

bool Routes::AnswerQueued(HttpRequest& request, Answered& answered) {
  if (request.method != "POST") return false;
  std::string name = EndpointName(request.path);
  if (name.empty()) return false;
  std::int64_t now = 0;
  try {
    now = _clock();
  } catch (...) {
    // Nothing has been moved yet, so the caller keeps both; AnswerLater then reads the clock again
    // and reports a failure if there is one.
    return false;
  }
  auto pending = std::make_shared<Pending>(
      Pending{std::move(request), std::move(name), now, {}, std::move(answered)});
  std::function<void()> calls = CallsOf(pending);
  std::function<void(std::exception_ptr)> done = DoneOf(pending);
  if (_store.QueueSharedCommit(calls, done)) return true;
  // The store did not take the calls, so what was moved into pending goes back to the caller, who
  // still needs both for AnswerLater.
  request = std::move(pending->request);
  answered = std::move(pending->answered);
  return false;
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
