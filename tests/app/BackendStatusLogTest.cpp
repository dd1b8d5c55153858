/*
 * Runs a backend client against scripted HTTP results and compares the whole captured console with
 * the lines expected from a BackendStatusLog. The log is created before StartClient so that it
 * hears the first attempt, and the results are used up in the order they were queued.
 */
#include "app/BackendStatusLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendFixture.h"

namespace makiru::backend_test {
namespace {

class BackendStatusLogTest : public BackendFixture {
 protected:
  BackendStatusLogTest() { ZelLog::IsDebugModeOn = false; }

  // The lines a person sees: the kit's own log is off, as it is in the game.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const ConsoleLine& line : console.Lines()) lines.push_back(line.text);
    return lines;
  }
};

TEST_F(BackendStatusLogTest, OneLineWhenTheBackendFailsAndOneWhenItIsReachedAgain) {
  const BackendStatusLog log;
  http->Fail("Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server");
  http->Answer(500, R"({"ServerReturnCode":-1,"message":"the store failed"})");
  http->Answer(200, AcceptedAnswer());
  StartClient();
  // Attempts come 10 s apart, at about 0, 10 and 20 s, so 25 s reaches the third answer.
  Run(25);
  EXPECT_EQ(ZelTq::Status(), InitializationStatus::Initialized);
  EXPECT_EQ(log.Attempts(), 3);
  // The second failure has another reason but adds no line; it only shows in the count of 2.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "makiru: the backend handshake failed (Failed to connect to 127.0.0.1 "
                         "port 9 after 0 ms: Couldn't connect to server); trying again every 10 s",
                         "makiru: the backend handshake succeeded after 2 failed attempts"}));
}

TEST_F(BackendStatusLogTest, ASuccessAtTheFirstAttemptSaysNothing) {
  const BackendStatusLog log;
  http->Answer(200, AcceptedAnswer());
  StartClient();
  Run(2);
  EXPECT_EQ(log.Attempts(), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(BackendStatusLogTest, ARefusedGameIdIsToldWithTheServersReason) {
  const BackendStatusLog log;
  http->Answer(200, R"({"ServerReturnCode":1,"message":"wrong game id or secret key"})");
  StartClient();
  Run(2);
  // HTTP 200 with ServerReturnCode 1 still counts as a failure, and 2 s ends before the first
  // retry.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "makiru: the backend handshake failed (the backend refused the request "
                         "(ServerReturnCode 1): wrong game id or secret key); trying again every "
                         "10 s"}));
}

}  // namespace
}  // namespace makiru::backend_test
