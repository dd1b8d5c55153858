#pragma once
// The engine's HTTP service: form-encoded POST requests that complete asynchronously and are
// read on the main thread.
//
//   HttpRequest request{.url = base + "/initialize", .form = form, .timeoutSeconds = 5,
//                       .chunkedTransfer = false};
//   auto operation = engine.Http().Send(std::move(request));
//   WaitInstruction answered = UntilAnswered(operation);   // platform/net/HttpWait.h
//   co_yield std::move(answered);
//   operation->Response().status;   // 200, or 0 with an error text when nothing came back
//
// The engine polls its client once per frame (Poll); an operation becomes done only inside a
// poll, so a routine sees its answer on the main thread in a frame of the loop. The caller
// holds the operation by shared pointer: nothing calls back into the caller, so a request can
// never reach a receiver that is gone. CancelAll ends every request still running (the engine
// calls it when it ends); a cancelled operation is done with the error "Request cancelled".
//
// The "Expect: 100-continue" handshake is never used. `chunkedTransfer` false sends the body
// with a length; true lets the client stream it in chunks.

#include <memory>
#include <string>

#include "platform/net/HttpForm.h"

namespace makiru {

struct HttpRequest {
  std::string url = {};
  HttpForm form = {};
  int timeoutSeconds = 0;  // whole seconds of real time; 0: no time-out
  bool chunkedTransfer = true;
};

struct HttpResponse {
  long status = 0;         // the HTTP status; 0 when no (acceptable) answer arrived
  std::string error = {};  // the client's error text; empty when an answer arrived
  std::string body = {};
};

class HttpOperation {
 public:
  bool IsDone() const { return _done; }
  const HttpResponse& Response() const { return _response; }

  // For the client that runs the request.
  void Complete(HttpResponse response) {
    _response = std::move(response);
    _done = true;
  }

 private:
  bool _done = false;
  HttpResponse _response;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  virtual std::shared_ptr<const HttpOperation> Send(HttpRequest request) = 0;
  // Completes the requests that have finished; `realtime` is the engine's real clock.
  virtual void Poll(double realtime) = 0;
  virtual bool HasInFlight() const = 0;
  // Blocks until every request in flight has finished on the wire, each bounded by its own
  // time-out; one without a time-out is waited for only until `longestWaitSeconds` after it
  // was sent, in all calls together, so a server that never answers it delays the caller once
  // and then not again. The answers are handed over at the next Poll. Headless runs call this
  // so that network time costs no simulated time.
  virtual void AwaitInFlight(double longestWaitSeconds) = 0;
  virtual void CancelAll() = 0;
};

}  // namespace makiru
