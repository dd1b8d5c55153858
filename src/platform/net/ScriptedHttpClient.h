#pragma once
// A stand-in HTTP client for tests: answers come from a script, in order, after a delay on the
// engine's real clock; every request sent is recorded.
//
//   auto http = std::make_shared<ScriptedHttpClient>();
//   http->Answer(200, R"({"ServerReturnCode":0,"playerId":7})");
//   http->Fail("Could not connect to server", 0.5);   // the next request fails after 0.5 s
//   Engine engine({.http = http});
//   ...
//   http->Sent().at(0).form.FieldValue("gameId");
//
// A request whose delay reaches its time-out fails at the time-out with libcurl's text
// "Timeout was reached"; an answer longer than the client's limit fails as CurlHttpClient
// fails it (AnswerBody.h). A request beyond the end of the script fails at the next poll with
// "No scripted answer". Main thread only.

#include <deque>
#include <memory>
#include <vector>

#include "platform/net/AnswerBody.h"
#include "platform/net/HttpClient.h"

namespace makiru {

class ScriptedHttpClient final : public HttpClient {
 public:
  explicit ScriptedHttpClient(std::size_t maxAnswerBytes = kMaxAnswerBytes)
      : _maxAnswerBytes(maxAnswerBytes) {}

  void Answer(long status, std::string body, double delaySeconds = 0);
  void Fail(std::string error, double delaySeconds = 0);

  const std::vector<HttpRequest>& Sent() const { return _sent; }
  std::size_t ScriptLeft() const { return _script.size(); }

  std::shared_ptr<const HttpOperation> Send(HttpRequest request) override;
  void Poll(double realtime) override;
  bool HasInFlight() const override { return !_pending.empty(); }
  // Nothing runs on a wire here: the answers come with the engine's clock.
  void AwaitInFlight(double) override {}
  void CancelAll() override;

 private:
  struct Step {
    HttpResponse response;
    double delay = 0;
  };
  struct Pending {
    std::shared_ptr<HttpOperation> operation;
    HttpResponse response;
    double due = 0;
    std::string tooLargeFrom;  // the address, when the answer is refused for its length
  };

  std::size_t _maxAnswerBytes;
  std::deque<Step> _script;
  std::vector<HttpRequest> _sent;
  std::vector<Pending> _pending;
  double _now = 0;
};

}  // namespace makiru
