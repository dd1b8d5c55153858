/*
 * Send settles a request's outcome at once by pairing it with the oldest unused script step; Poll
 * hands it over once it is due. The clock they share moves only in Poll, so a delay counts from
 * the latest poll. CancelAll ends what is still pending.
 */
#include "platform/net/ScriptedHttpClient.h"

#include <algorithm>

namespace makiru {

void ScriptedHttpClient::Answer(long status, std::string body, double delaySeconds) {
  _script.push_back({{status, {}, std::move(body)}, delaySeconds});
}

void ScriptedHttpClient::Fail(std::string error, double delaySeconds) {
  _script.push_back({{0, std::move(error), {}}, delaySeconds});
}

std::shared_ptr<const HttpOperation> ScriptedHttpClient::Send(HttpRequest request) {
  Pending pending{std::make_shared<HttpOperation>(), {0, "No scripted answer", {}}, _now, {}};
  if (!_script.empty()) {
    Step step = std::move(_script.front());
    _script.pop_front();
    pending.response = std::move(step.response);
    pending.due = _now + step.delay;
    // With a time-out of 5, a delay of 5 already fails, and 4.9 delivers the step. The step is
    // used up either way.
    if (request.timeoutSeconds > 0 && step.delay >= request.timeoutSeconds) {
      pending.response = {0, "Timeout was reached", {}};
      pending.due = _now + request.timeoutSeconds;
    } else if (AnswerBody body(_maxAnswerBytes); !body.Append(pending.response.body)) {
      pending.response = {0, AnswerBody::TooLargeError(_maxAnswerBytes), {}};
      pending.tooLargeFrom = request.url;
    }
  }
  // Moves the request away, so its time-out and address must be read before this.
  _sent.push_back(std::move(request));
  _pending.push_back(pending);
  return pending.operation;
}

void ScriptedHttpClient::Poll(double realtime) {
  _now = realtime;
  // Completing may start new requests (a routine resumed later in the frame); those wait for
  // the next poll, so walk a copy.
  auto due = std::move(_pending);
  // A moved-from vector has no guaranteed contents, so it is emptied before requests not yet due
  // go back in.
  _pending.clear();
  for (Pending& pending : due) {
    // The slack absorbs rounding: 0.1 + 0.2 lands just above 0.3, yet is due at 0.3.
    if (pending.due <= _now + 1e-9) {
      if (!pending.tooLargeFrom.empty())
        AnswerBody::ReportTooLarge(pending.tooLargeFrom, _maxAnswerBytes);
      pending.operation->Complete(std::move(pending.response));
    } else
      _pending.push_back(std::move(pending));
  }
}

// Unused script steps stay and serve later requests.
void ScriptedHttpClient::CancelAll() {
  for (Pending& pending : _pending) pending.operation->Complete({0, "Request cancelled", {}});
  _pending.clear();
}

}  // namespace makiru
