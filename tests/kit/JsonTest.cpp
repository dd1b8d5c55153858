/*
 * Pins down how the JSON reader treats good, sloppy and broken text, and how JsonValue converts
 * its numbers and turns into text. The reader is lenient and reports no errors: text it cannot
 * make sense of becomes a null value, a zero or a shortened string, depending on where the trouble
 * is. Most rules sit in one table of text and expected value; the nesting limit, the absent text
 * and the conversions have tests of their own.
 */
#include "kit/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makiru::kit {
namespace {

// Fixes the argument to a 64-bit integer, so that the expected value holds an integer and not a
// double.
JsonValue Int(std::int64_t value) {
  return JsonValue(value);
}

TEST(Json, ReadsTheValuesTheBackendSends) {
  const JsonValue value = Json::Deserialize(R"({"a": 1, "b": 2.5, "c": [true, null, "x"]})");
  EXPECT_EQ(value, JsonValue(JsonObject{
                       {"a", Int(1)},
                       {"b", JsonValue(2.5)},
                       {"c", JsonValue(JsonArray{JsonValue(true), JsonValue(), JsonValue("x")})}}));
  // The kind of number is checked apart from its value: 1 without a decimal point must be held as
  // an integer, 2.5 as a double.
  EXPECT_TRUE(value.AsObject()->at("a").IsInteger());
  EXPECT_TRUE(value.AsObject()->at("b").IsDouble());
}

// Surplus commas are skipped, and a repeated key keeps its last value. An object or array that is
// never closed becomes null, while an unclosed string keeps what was read. Reading stops after the
// first complete value, so trailing text is ignored.
TEST(Json, FollowsTheReadingRulesCaseByCase) {
  struct Case {
    const char* text;
    JsonValue expected;
  };
  // A number without a decimal point is read as an integer, and one that does not parse or fit
  // becomes 0: "1e5" gives 0, while "1.5e3" gives 1500. In [{"a" 1}, 2] the missing colon turns
  // the object into null, and the array reads on from there: 1, then null for the stray brace,
  // then 2.
  const std::vector<Case> cases{
      {"[1,,2]", JsonValue(JsonArray{Int(1), Int(2)})},
      {"[,1,2,]", JsonValue(JsonArray{Int(1), Int(2)})},
      {R"({,"a":1,,})", JsonValue(JsonObject{{"a", Int(1)}})},
      {R"({"a" 1})", JsonValue()},
      {R"({"a":1,"a":2})", JsonValue(JsonObject{{"a", Int(2)}})},
      {R"({"a":1)", JsonValue()},
      {"[1,2", JsonValue()},
      {R"(["\u0041"])", JsonValue(JsonArray{JsonValue("A")})},
      {R"("a\"b\\c\/d\be\ff\ng\rh\ti")", JsonValue("a\"b\\c/d\be\ff\ng\rh\ti")},
      {R"("a\qb")", JsonValue("ab")},
      {R"("\u00e9\u20ac")", JsonValue("\xC3\xA9\xE2\x82\xAC")},
      {R"("\ud83d\ude00")", JsonValue("\xF0\x9F\x98\x80")},
      {R"("\u12")", JsonValue("12")},
      {R"("open to the end)", JsonValue("open to the end")},
      {"12", Int(12)},
      {"-7", Int(-7)},
      {"9223372036854775807", Int(9223372036854775807LL)},
      {"99999999999999999999", Int(0)},
      {"1e5", Int(0)},
      {"1.5e3", JsonValue(1500.0)},
      {"-0.25", JsonValue(-0.25)},
      {"1.2.3", JsonValue(0.0)},
      {"12abc", Int(0)},
      {"true", JsonValue(true)},
      {"false", JsonValue(false)},
      {"null", JsonValue()},
      {"True", JsonValue()},
      {"nonsense", JsonValue()},
      {"[1, nonsense, 2]", JsonValue(JsonArray{Int(1), JsonValue(), Int(2)})},
      {"  \t\n 5 trailing words [", Int(5)},
      {"1 2", Int(1)},
      {"", JsonValue()},
      {"   ", JsonValue()},
      {"}", JsonValue()},
      {"[1}2]", JsonValue(JsonArray{Int(1), JsonValue(), Int(2)})},
      {R"({"a":})", JsonValue(JsonObject{{"a", JsonValue()}})},
      {R"({1:2})", JsonValue()},
      {R"([{"a" 1}, 2])", JsonValue(JsonArray{JsonValue(), Int(1), JsonValue(), Int(2)})},
      {R"({"k":"v"}garbage)", JsonValue(JsonObject{{"k", JsonValue("v")}})},
      {R"({"n":{"m":[[]]}})",
       JsonValue(JsonObject{
           {"n", JsonValue(JsonObject{{"m", JsonValue(JsonArray{JsonValue(JsonArray{})})}})}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Json::Deserialize(c.text), c.expected) << c.text;
}

// The count must not be negative, since it is cast to an unsigned size for the reservation.
std::string Repeated(std::string_view part, int times) {
  std::string text;
  text.reserve(part.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Arrays nested `levels` deep around the number 1.
std::string NestedArrays(int levels) {
  // Two levels give "[[1]]".
  return Repeated("[", levels) + "1" + Repeated("]", levels);
}

TEST(Json, ATextNestedTooDeepIsNoValueWhereverTheNestingIs) {
  // Deep enough that a reader recursing once per level without a limit could exhaust the call
  // stack.
  constexpr int kDeep = 100'000;
  struct Case {
    const char* name;
    std::string text;
  };
  // The mixed case opens an array and an object per repetition, so half the count reaches the same
  // depth. The last case is one level too deep, which fixes the exact boundary together with the
  // next test.
  const std::vector<Case> cases{
      {"arrays", NestedArrays(kDeep)},
      {"objects", Repeated(R"({"a":)", kDeep) + "1" + Repeated("}", kDeep)},
      {"unterminated", Repeated("[", kDeep)},
      {"unterminated objects", Repeated(R"({"a":)", kDeep)},
      {"inside a member", R"({"ok":1,"deep":)" + NestedArrays(kDeep) + R"(,"after":2})"},
      {"mixed", Repeated(R"([{"a":)", kDeep / 2) + Repeated("}]", kDeep / 2)},
      {"one level past the limit", NestedArrays(Json::MaxDepth + 1)},
  };
  for (const Case& c : cases) EXPECT_TRUE(Json::Deserialize(c.text).IsNull()) << c.name;
}

TEST(Json, ATextAtTheDepthLimitReadsWhole) {
  JsonValue value = Json::Deserialize(NestedArrays(Json::MaxDepth));
  int levels = 0;
  // Each array has one element, so following the first one visits each level until the number 1
  // ends the loop. A text refused as too deep would be null and count 0 levels.
  for (const JsonValue* inner = &value; inner->IsArray(); inner = &inner->AsArray()->front())
    ++levels;
  EXPECT_EQ(levels, Json::MaxDepth);
  // A deep value elsewhere in the text does not count: only the value read is looked at.
  EXPECT_EQ(Json::Deserialize("[1] " + NestedArrays(100'000)), JsonValue(JsonArray{Int(1)}));
}

TEST(Json, AMissingTextIsNoValue) {
  EXPECT_TRUE(Json::Deserialize(std::optional<std::string>()).IsNull());
  EXPECT_EQ(Json::Deserialize(std::optional<std::string>("[true]")),
            JsonValue(JsonArray{JsonValue(true)}));
}

TEST(JsonValue, NumbersConvertEitherWayAndHaveTheirTextForms) {
  EXPECT_EQ(Int(3).AsDouble(), 3.0);
  EXPECT_EQ(JsonValue(2.9).AsInteger(), 2);
  // A string is not parsed as a number, even when its text would read as one.
  EXPECT_FALSE(JsonValue("3").AsInteger());
  EXPECT_EQ(Int(-12).ToText(), "-12");
  EXPECT_EQ(JsonValue(2.5).ToText(), "2.5");
  EXPECT_EQ(JsonValue(0.0).ToText(), "0");
  // The text form is not JSON: the reader turns "True" into null, and a null value gives an empty
  // text.
  EXPECT_EQ(JsonValue(true).ToText(), "True");
  EXPECT_EQ(JsonValue().ToText(), "");
}

}  // namespace
}  // namespace makiru::kit
