/*
 * Holds ReadJsonText to its nesting limit from both sides: text at kMaxJsonDepth parses as usual,
 * and one level more gives a discarded value. Malformed text ends the same way, so callers have a
 * single failure to check.
 */
#include "platform/JsonReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace makiru {
namespace {

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(ReadJsonText, ATextNestedTooDeepIsDiscardedAndNothingOfItIsKept) {
  // The library writes nested values recursively, so a value kept this deep could exhaust the
  // stack when dumped.
  constexpr int kDeep = 100'000;
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases{
      {"arrays", Repeated("[", kDeep) + Repeated("]", kDeep)},
      {"objects", Repeated(R"({"a":)", kDeep) + "1" + Repeated("}", kDeep)},
      {"unterminated", Repeated("[", kDeep)},
      {"inside a member", R"({"ok":1,"list":)" + Repeated("[", kDeep) + Repeated("]", kDeep) + "}"},
      {"one level past the limit",
       Repeated("[", kMaxJsonDepth + 1) + Repeated("]", kMaxJsonDepth + 1)},
  };
  for (const Case& c : cases) {
    const Json value = ReadJsonText(c.text);
    EXPECT_TRUE(value.is_discarded()) << c.name;
    // What the callers do with a value read from outside: copy it and write it.
    const Json copy = value;
    EXPECT_EQ(copy.dump(), "<discarded>") << c.name;
  }
}

TEST(ReadJsonText, ReadsTextUpToTheLimitAsTheLibraryDoes) {
  const std::string deepest = Repeated("[", kMaxJsonDepth) + Repeated("]", kMaxJsonDepth);
  const Json value = ReadJsonText(deepest);
  ASSERT_TRUE(value.is_array());
  EXPECT_EQ(Json(value).dump(), deepest);
  // Member b stays ahead of a: Json keeps the order of the text, where plain nlohmann::json would
  // sort the keys.
  EXPECT_EQ(ReadJsonText(R"({"b":[1,2.5,"x"],"a":null})").dump(), R"({"b":[1,2.5,"x"],"a":null})");
  EXPECT_TRUE(ReadJsonText("{\"a\":").is_discarded());
  EXPECT_TRUE(ReadJsonText<nlohmann::json>(Repeated("[", 1000)).is_discarded());
}

}  // namespace
}  // namespace makiru
