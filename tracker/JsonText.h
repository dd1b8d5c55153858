#pragma once
// JSON written by the server, and JSON read from outside.
//
// Texts that came from outside may hold bytes that are no UTF-8; they are written with U+FFFD
// in their place instead of failing the whole answer.
//
// A JSON text from outside (a form field, a request body, a stored text, an admin's option) is
// read with ParseOutsideJson: nlohmann parses any depth, but copying, comparing or writing a
// value recurses once per level, so a text of a few hundred thousand nested arrays would end
// the process when it is stored or answered. Deeper than kMaxJsonDepth it reads as no JSON,
// as a malformed text does.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace makiru::tracker {

inline constexpr int kMaxJsonDepth = 512;

inline std::string JsonText(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Whether no array or object in `text` lies deeper than `limit` (brackets inside strings do not
// count). Says nothing of whether the text is JSON.
bool JsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth);

// The value `text` holds, or a discarded value (is_discarded()) when it is no JSON or nested
// deeper than kMaxJsonDepth.
template <typename JsonType = nlohmann::ordered_json>
JsonType ParseOutsideJson(std::string_view text) {
  if (!JsonDepthWithin(text)) return JsonType(JsonType::value_t::discarded);
  return JsonType::parse(text, nullptr, false);
}

}  // namespace makiru::tracker
