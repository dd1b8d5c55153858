/*
 * Sorts an HTTP response by its status first and by its body only after that, and works out the
 * growing retry waits.
 */
#include "backend/ReportAnswer.h"

#include <algorithm>
#include <optional>

#include "backend/ZelTqHelper.h"
#include "kit/JsonValue.h"

namespace makiru {

namespace {

constexpr long kPayloadTooLarge = 413;

// Without a parsed answer there is no code to read, so the report counts as not taken.
bool AsksForResend(const std::optional<kit::JsonObject>& answer) {
  if (!answer) return false;
  const kit::JsonValue* code = kit::JsonValue::Find(*answer, "ServerReturnCode");
  return code && code->ToText() == "-1";
}

}  // namespace

ReportAnswer ReportAnswerOf(const HttpResponse& response) {
  if (response.status == 0 || response.status >= 500) return ReportAnswer::Unanswered;
  if (response.status == kPayloadTooLarge) return ReportAnswer::TooLarge;
  std::optional<kit::JsonObject> answer;
  const bool accepted = ZelTqHelper::GetServerResult(response.body, answer);
  // Any other status outranks the body: a 403 is not taken even if its body reports success.
  if (response.status != 200) return ReportAnswer::NotTaken;
  if (accepted) return ReportAnswer::Taken;
  return AsksForResend(answer) ? ReportAnswer::Unanswered : ReportAnswer::NotTaken;
}

// Successive calls give 10, 20, 40, 80, 160, 320, then 600 from there on, as 640 is capped.
int RetryBackoff::Next() {
  const int wait = _next;
  _next = std::min(_next * 2, LongestSeconds);
  return wait;
}

}  // namespace makiru
