#pragma once
// The check of every backend answer: the body must be a JSON object whose "ServerReturnCode"
// reads, in its text form, as the 32-bit integer 0.
//
//   std::optional<kit::JsonObject> result;
//   if (ZelTqHelper::GetServerResult(body, result)) UsePlayerId(*result);
//
// `result` receives the parsed object whether or not the check passes, and none when the body
// is not an object. Failures are logged under the tag "ZelTqHelper". What a report's answer
// means for the report is ReportAnswerOf's (backend/ReportAnswer.h).

#include <optional>
#include <string>

#include "kit/JsonValue.h"
#include "kit/ZelLog.h"

namespace makiru {

class ZelTqHelper {
 public:
  ZelTqHelper() = delete;

  static bool GetServerResult(const std::string& response, std::optional<kit::JsonObject>& result);

  static ZelLog Log;
};

}  // namespace makiru
