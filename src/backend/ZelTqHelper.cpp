/*
 * Decides whether a backend answer counts as a success: it parses the body, hands the parsed
 * object to the caller and accepts it only for a return code of 0.
 */
#include "backend/ZelTqHelper.h"

#include <charconv>
#include <cstdint>

#include "kit/Json.h"

namespace makiru {

ZelLog ZelTqHelper::Log("ZelTqHelper", DebugLevels::Info);

bool ZelTqHelper::GetServerResult(const std::string& response,
                                  std::optional<kit::JsonObject>& result) {
  kit::JsonValue parsed = kit::Json::Deserialize(std::string_view(response));
  result.reset();
  if (kit::JsonObject* members = parsed.AsObject()) result = std::move(*members);

  // Stays -1 when the body is no object or lacks the member. The whole text must parse, so "0"
  // passes while "0.0" fails with code 0.
  int code = -1;
  const kit::JsonValue* member =
      result ? kit::JsonValue::Find(*result, "ServerReturnCode") : nullptr;
  if (member) {
    const std::string text = member->ToText();
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool parsedCode = ec == std::errc() && ptr == text.data() + text.size();
    code = parsedCode ? value : 0;
    if (parsedCode && code == 0) return true;
  }
  std::string message = "Server Error! ServerReturnCode: " + std::to_string(code);
  if (member) message += " result[\"ServerReturnCode\"] = " + member->ToText();
  Log.Error(message);
  return false;
}

}  // namespace makiru
