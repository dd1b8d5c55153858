#pragma once
// Which part of the server answers a request. Answer and AnswerLater are called on a worker
// thread, never the event loop: the answers block on the store; AnswerQueued never blocks.
//
//   POST /tracker/NAME        the endpoint NAME of TrackerService; its store calls share a commit
//                             with the requests of the same moment (Store::InSharedCommit)
//   /console and below        the console (ConsoleRoutes.h), any method
//   GET /health               200 {"status":"ok"} while the store answers, 503 when it does not;
//                             no secret needed, nothing of the store told
//   GET, POST, PUT, DELETE, PATCH on anything else: 404; another method 405
//
// A HEAD request is answered as a GET (the connection leaves out the body). A failure of the
// store is HTTP 500 with the code by which the client keeps its report and sends it again.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "tracker/HttpRequest.h"
#include "tracker/Store.h"
#include "tracker/TrackerService.h"
#include "tracker/console/ConsoleService.h"

namespace makiru::tracker {

// A refusal's body: {"ServerReturnCode":CODE,"serverTime":...,"message":REASON}, with the note
// "refused: REASON".
HttpReply Refusal(int status, int code, const std::string& reason);

class Routes {
 public:
  using Clock = std::function<std::int64_t()>;

  // All must outlive the routes.
  Routes(Store& store, TrackerService& service, ConsoleService& console, Clock clock);

  HttpReply Answer(const HttpRequest& request);

  // The same, told to `answered` with the request. An endpoint's request waiting for its
  // commit holds no thread where the store can queue it (Store::SubmitSharedCommit): then
  // `answered` runs on the thread that ends its commit. Everything else is answered before this
  // returns.
  using Answered = std::function<void(HttpRequest request, HttpReply reply)>;
  void AnswerLater(HttpRequest request, Answered answered);
  // Takes an endpoint's request (and `answered`) and returns true when the store can queue it
  // behind a commit under way; else returns false, both left as they were, and the request is
  // for AnswerLater on a thread that may wait. Never blocks: for the event loop.
  bool AnswerQueued(HttpRequest& request, Answered& answered);

 private:
  struct Pending;
  std::function<void()> CallsOf(const std::shared_ptr<Pending>& pending);
  static std::function<void(std::exception_ptr)> DoneOf(const std::shared_ptr<Pending>& pending);
  HttpReply Endpoint(const std::string& name, const std::string& body);
  HttpReply Health();

  Store& _store;
  TrackerService& _service;
  ConsoleService& _console;
  Clock _clock;
};

}  // namespace makiru::tracker
