/*
 * Checks that ParseOutsideJson answers text that is malformed or nested deeper than kMaxJsonDepth
 * with a discarded value, and that JsonText can write out whatever was read.
 */
#include "tracker/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace makiru::tracker {
namespace {

// Nested(2, "[", "]") gives "[[]]". Objects need an inner value, since a member name alone is not
// JSON: two levels around 1 give {"a":{"a":1}}.
std::string Nested(int levels, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

TEST(JsonTextTest, TextsFromOutsideReadAsNoJsonOnlyWhenTooDeepOrMalformed) {
  // The limit itself is still read and one level more is not. Brackets inside a string add no
  // depth, even after an escaped quote.
  const struct {
    std::string text;
    bool read;
  } cases[] = {
      {Nested(kMaxJsonDepth, "[", "]"), true},
      {Nested(kMaxJsonDepth + 1, "[", "]"), false},
      {Nested(100000, "[", "]"), false},
      {Nested(kMaxJsonDepth, "{\"a\":", "}", "1"), true},
      {Nested(100000, "{\"a\":", "}", "1"), false},
      {std::string(100000, '['), false},                            // never closed
      {R"({"settings":)" + Nested(100000, "[", "]") + "}", false},  // deep inside a member
      {R"({"text":")" + std::string(100000, '[') + R"("})", true},  // brackets in a string
      {R"({"a":"\"[[[["})", true},
      {"{broken", false},
  };
  for (const auto& row : cases) {
    const nlohmann::ordered_json value = ParseOutsideJson(row.text);
    // The start of the text is enough for a failure message; some rows run to hundreds of
    // thousands of characters.
    EXPECT_EQ(!value.is_discarded(), row.read) << row.text.substr(0, 40);
    if (!value.is_discarded()) {
      EXPECT_FALSE(JsonText(value).empty());
    }
  }
}

}  // namespace
}  // namespace makiru::tracker
