#pragma once
// Reads JSON text that comes from outside the program (an answer from a service, a stored
// text, a settings file) into a Json value, refusing a text that nests too deeply.
//
//   const Json answer = ReadJsonText(response.body);
//   if (!answer.is_object()) return "the answer is not a JSON object";
//
// The library's parser keeps its own stack, but copying and writing a value recurse once per
// level of nesting, so a value 100,000 levels deep read from outside would end the process
// the first time it is copied or written. A text nested deeper than kMaxJsonDepth levels of
// objects and arrays therefore reads as a discarded value, as malformed text does. No
// exceptions; any thread.

#include <string_view>

#include "platform/Json.h"

namespace makiru {

// Far above what any service answer, stored text or settings file nests.
inline constexpr int kMaxJsonDepth = 512;

template <typename Value = Json>
Value ReadJsonText(std::string_view text) {
  bool tooDeep = false;
  const auto limit = [&tooDeep](int depth, typename Value::parse_event_t event, Value&) {
    const bool opens =
        event == Value::parse_event_t::object_start || event == Value::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) tooDeep = true;
    // Once too deep, nothing more is kept.
    return !tooDeep;
  };
  Value value = Value::parse(text, limit, /*allow_exceptions=*/false);
  if (tooDeep) return Value(Value::value_t::discarded);
  return value;
}

}  // namespace makiru
