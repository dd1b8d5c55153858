#pragma once
// The kit's JSON reader. It reads the first JSON value of a text into a JsonValue and never
// fails with an error: where the input is malformed the value is "no value", and callers test
// for that.
//
//   Json::Deserialize(R"({"a":1,"b":2.5,"c":[true,null,"x"]})");
//   // object: a -> integer 1, b -> double 2.5, c -> [true, no value, "x"]
//
// The rules, which backend answers rely on:
//   - white space is skipped between tokens; anything after the first value is ignored;
//   - "{" "}" "[" "]" "," ":" are structural; '"' starts a string; "-" or a digit starts a
//     number; any other character starts a word, which runs to the next white space,
//     structural character or '"' and must be true, false or null (any other word: no value);
//   - extra commas in objects and arrays are skipped; a later duplicate member replaces the
//     earlier one; a key not followed by ":", a key that is not a string, or a text that ends
//     inside an object or array makes that whole object or array no value;
//   - a string runs to its closing quote or the end of the text; \" \\ \/ \b \f \n \r \t and
//     \uXXXX (a UTF-16 unit; pairs combine, written out as UTF-8) are resolved, and a
//     backslash before any other character drops both;
//   - a number is its word read in the invariant form: without "." a 64-bit integer, with "."
//     a double; a word that does not read as such is 0 of that kind;
//   - a text whose objects and arrays nest deeper than MaxDepth levels is no value as a
//     whole, so that no input can exhaust the reader's stack.
// Stateless; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "kit/JsonValue.h"

namespace makiru::kit {

class Json {
 public:
  Json() = delete;
  // Far above what any answer or settings text of the backend nests.
  static constexpr int MaxDepth = 512;
  static JsonValue Deserialize(std::string_view json);
  // A missing text (none, or a null pointer) gives no value.
  static JsonValue Deserialize(const std::optional<std::string>& json);
  static JsonValue Deserialize(const char* json);
  static JsonValue Deserialize(const std::string& json) {
    return Deserialize(std::string_view(json));
  }
};

}  // namespace makiru::kit
