/*
 * Checks how ZelTqHelper judges the body of an answer. GetServerResult() returns whether the
 * backend accepted the request and hands the parsed object back through its second argument. The
 * two are independent: a refusal still yields an object, and only a body that is not a JSON object
 * yields none.
 */
#include "backend/ZelTqHelper.h"

#include <gtest/gtest.h>

#include "platform/Console.h"

namespace makiru {
namespace {

TEST(ZelTqHelper, AcceptsExactlyAReturnCodeThatReadsAsZero) {
  struct Case {
    const char* body;
    bool accepted;
    bool hasResult;
  };
  // Zero may be written as a number, a text or a decimal. What cannot be read as a whole number
  // must not slip through as zero: "zero", true, and 99999999999, which is beyond the 32-bit
  // maximum of 2147483647.
  const Case cases[] = {
      {R"({"ServerReturnCode":0})", true, true},
      {R"({"ServerReturnCode":"0"})", true, true},
      {R"({"ServerReturnCode":0.0})", true, true},
      {R"({"ServerReturnCode":2})", false, true},
      // A refusal with every other member of an accepted answer: the code alone decides.
      {R"({"ServerReturnCode":-1,"serverTime":1767225600000,"playerId":5,"gameSettings":"{}"})",
       false, true},
      {R"({"ServerReturnCode":"-1"})", false, true},
      {R"({"ServerReturnCode":-2147483648})", false, true},
      {R"({"ServerReturnCode":"zero"})", false, true},
      {R"({"ServerReturnCode":99999999999})", false, true},
      {R"({"ServerReturnCode":true})", false, true},
      {R"({"other":0})", false, true},
      {R"([0])", false, false},
      {"garbage", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    // Declared afresh for each row, so an object left by an earlier body cannot pass for this
    // one's.
    std::optional<kit::JsonObject> result;
    EXPECT_EQ(ZelTqHelper::GetServerResult(c.body, result), c.accepted) << c.body;
    EXPECT_EQ(result.has_value(), c.hasResult) << c.body;
  }
}

TEST(ZelTqHelper, ARefusalIsLoggedWithTheCode) {
  // The debug switch is class-wide, so its old value is put back once the calls are done.
  const bool previous = ZelLog::IsDebugModeOn;
  ZelLog::IsDebugModeOn = true;
  Console::Capture console;
  std::optional<kit::JsonObject> result;
  // The unreadable code is logged as 0 yet still refused, so the raw text printed beside it is
  // what explains the refusal. A missing code is logged as -1.
  ZelTqHelper::GetServerResult(R"({"ServerReturnCode":"zero"})", result);
  ZelTqHelper::GetServerResult(R"({"nothing":1})", result);
  ZelLog::IsDebugModeOn = previous;
  EXPECT_TRUE(console.Contains(
      ConsoleChannel::Error,
      "[ZelTqHelper] : Server Error! ServerReturnCode: 0 result[\"ServerReturnCode\"] = zero"));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "[ZelTqHelper] : Server Error! ServerReturnCode: -1"));
}

// An HTTP 200 whose code is negative is read as the backend's answer and is still no success.
TEST(ZelTqHelper, AnAnswerWithANegativeCodeIsAnAnswerButNoSuccess) {
  const std::string body = R"({"ServerReturnCode":-1,"serverTime":1767225600000,"playerId":5})";
  std::optional<kit::JsonObject> result;
  EXPECT_FALSE(ZelTqHelper::GetServerResult(body, result));
  EXPECT_TRUE(result.has_value());
}

}  // namespace
}  // namespace makiru
