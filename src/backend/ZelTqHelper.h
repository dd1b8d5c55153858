#pragma once
// The check of every backend answer: the body must be a JSON object whose "ServerReturnCode"
// reads, in its text form, as the 32-bit integer 0.
//
//   std::optional<kit::JsonObject> result;
//   if (ZelTqHelper::GetServerResult(body, result)) UsePlayerId(*result);
//
// `result` receives the parsed object whether or not the check passes, and none when the body
// is not an object. Failures are logged under the tag "ZelTqHelper".
//
// The reports whose answer is otherwise not examined are taken by the backend only when
// IsBackendAnswer holds: HTTP 200 with a JSON object for its body. A 200 with anything else (a
// proxy's page, an answer cut short) did not come from the backend, and taking it as success
// would drop a report the backend never stored.

#include <optional>
#include <string>

#include "kit/JsonValue.h"
#include "kit/ZelLog.h"
#include "platform/net/HttpClient.h"

namespace makiru {

class ZelTqHelper {
 public:
  ZelTqHelper() = delete;

  static bool GetServerResult(const std::string& response, std::optional<kit::JsonObject>& result);
  static bool IsBackendAnswer(const HttpResponse& response);

  static ZelLog Log;
};

}  // namespace makiru
