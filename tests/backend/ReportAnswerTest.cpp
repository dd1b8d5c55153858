#include "backend/ReportAnswer.h"

#include <gtest/gtest.h>

#include <vector>

namespace makiru {
namespace {

TEST(ReportAnswer, OnlyTheBackendsCodeZeroTakesAReport) {
  const struct {
    long status;
    const char* body;
    ReportAnswer answer;
  } cases[] = {
      {200, R"({"ServerReturnCode":0})", ReportAnswer::Taken},
      {200, R"({"ServerReturnCode":0,"serverTime":1})", ReportAnswer::Taken},
      // Refused: a wrong secret key, an unknown player, a malformed form.
      {200, R"({"ServerReturnCode":1,"message":"wrong game id or secret key"})",
       ReportAnswer::NotTaken},
      {200, R"({"ServerReturnCode":2})", ReportAnswer::NotTaken},
      {400, R"({"ServerReturnCode":3})", ReportAnswer::NotTaken},
      {404, "<html>not found</html>", ReportAnswer::NotTaken},
      {200, "{}", ReportAnswer::NotTaken},
      // Not the backend's answer: a proxy's page, an answer cut short, nothing.
      {200, "<html>Sign in to the network</html>", ReportAnswer::NotTaken},
      {200, R"({"ServerReturnCode":0)", ReportAnswer::NotTaken},
      {200, "", ReportAnswer::NotTaken},
      {200, "[0]", ReportAnswer::NotTaken},
      // The backend away for a while, or asking for the report again.
      {0, "", ReportAnswer::Unanswered},
      {500, R"({"ServerReturnCode":-1})", ReportAnswer::Unanswered},
      {503, "", ReportAnswer::Unanswered},
      {200, R"({"ServerReturnCode":-1})", ReportAnswer::Unanswered},
      {413, "Payload Too Large", ReportAnswer::TooLarge},
  };
  for (const auto& c : cases) {
    HttpResponse response;
    response.status = c.status;
    response.body = c.body;
    EXPECT_EQ(ReportAnswerOf(response), c.answer) << c.status << " " << c.body;
  }
}

TEST(ReportAnswer, RetriesBackOffFromTenSecondsToTenMinutesAndStartOverOnceTaken) {
  RetryBackoff backoff;
  std::vector<int> waits;
  for (int i = 0; i < 9; ++i) waits.push_back(backoff.Next());
  EXPECT_EQ(waits, (std::vector<int>{10, 20, 40, 80, 160, 320, 600, 600, 600}));
  backoff.Reset();
  EXPECT_EQ(backoff.Next(), 10);
}

}  // namespace
}  // namespace makiru
