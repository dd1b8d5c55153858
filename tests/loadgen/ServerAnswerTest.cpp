/*
 * Checks how ReadServerAnswer judges an HTTP status and body together, which problem text it gives
 * for a refusal, and how whole-number fields are read from the answer.
 */
#include "tools/loadgen/ServerAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace makiru::loadgen {
namespace {

TEST(ServerAnswerTest, AcceptsOnlyStatus200WithCodeZero) {
  struct Case {
    int status;
    std::string body;
    bool accepted;
    std::string problem;
  };
  for (const Case& c : {
           // Both conditions must hold: code 0 under status 500 is still refused. The message is
           // appended only where the body has one, and a code sent as the string "0" does not
           // count as a number.
           Case{200, R"({"ServerReturnCode":0,"counted":1})", true, ""},
           Case{200, R"({"ServerReturnCode":2,"message":"no such player"})", false,
                "ServerReturnCode 2: no such player"},
           Case{500, R"({"ServerReturnCode":-1,"message":"store"})", false, "HTTP 500: store"},
           Case{500, R"({"ServerReturnCode":0})", false, "HTTP 500"},
           Case{200, "<html>", false, "HTTP 200 with a body that is no JSON object"},
           Case{200, "[0]", false, "HTTP 200 with a body that is no JSON object"},
           Case{200, R"({"ServerReturnCode":"0"})", false,
                "HTTP 200 without a whole-number \"ServerReturnCode\""},
           Case{200, "{}", false, "HTTP 200 without a whole-number \"ServerReturnCode\""},
       }) {
    ServerAnswer answer = ReadServerAnswer(c.status, c.body);
    EXPECT_EQ(answer.accepted, c.accepted) << c.body;
    EXPECT_EQ(answer.problem, c.problem) << c.body;
  }
  ServerAnswer answer = ReadServerAnswer(200, R"({"ServerReturnCode":0,"playerId":12,"x":1.5})");
  EXPECT_EQ(answer.Integer("playerId"), 12);
  // A fractional value and a missing field both give nullopt, so a caller can't tell them apart.
  EXPECT_EQ(answer.Integer("x"), std::nullopt);
  EXPECT_EQ(answer.Integer("missing"), std::nullopt);
}

}  // namespace
}  // namespace makiru::loadgen
