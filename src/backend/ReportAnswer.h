#pragma once
// What a report's answer means for the report, and how long its sender waits before sending it
// again.
//
//   switch (ReportAnswerOf(operation->Response())) {
//     case ReportAnswer::Taken: ...        // the backend stored it: let go of it
//     case ReportAnswer::Unanswered: ...   // keep it, send it again in 10 s
//     case ReportAnswer::TooLarge: ...     // keep it, send it in smaller parts
//     case ReportAnswer::NotTaken: ...     // keep it, send it again after backoff.Next() s
//   }
//
// Only the backend's own word takes a report: HTTP 200 with a JSON object whose
// "ServerReturnCode" is 0 (ZelTqHelper::GetServerResult). The backend answers a refusal (a
// wrong secret key, an unknown player) with 200 and another code, and a proxy or a cut-off
// answer can bring a 200 that is no JSON at all: the report was not stored either way, so the
// sender keeps it. Such an answer would come again if the report were sent again at once, so
// its retries back off (RetryBackoff). No answer, an HTTP 5xx, or the code -1 (the backend's
// "store failed, send it again") is a backend that is away for a while: tried again every 10 s.
// HTTP 413 is a body the server will not read: the sender cuts it smaller before it sends it
// again.

#include "platform/net/HttpClient.h"

namespace makiru {

enum class ReportAnswer { Taken, Unanswered, TooLarge, NotTaken };

ReportAnswer ReportAnswerOf(const HttpResponse& response);

// The waits before the retries of a report whose answers were not taken: 10 s, doubling up to
// 10 minutes, and 10 s again once an answer is taken (Reset). A value type, one per report.
class RetryBackoff {
 public:
  static constexpr int FirstSeconds = 10;
  static constexpr int LongestSeconds = 600;

  // The wait before this retry; the next one waits twice as long.
  int Next();
  void Reset() { _next = FirstSeconds; }

 private:
  int _next = FirstSeconds;
};

}  // namespace makiru
