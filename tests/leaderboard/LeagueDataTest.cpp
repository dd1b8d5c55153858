/*
 * Checks the reading of the league list from JSON: entries keep their order, malformed data raises
 * LeagueDataError with a message that gives the reason, and the game's own league file passes the
 * same reader. The first two tests parse inline text; the last one needs the resources folder that
 * ResourceRoot finds.
 */
#include <gtest/gtest.h>

#include <string>

#include "leaderboard/LeaderboardTestSupport.h"
#include "leaderboard/LeagueData.h"
#include "platform/Json.h"
#include "platform/Resources.h"

namespace makiru::test {
namespace {

TEST(LeagueDataTest, ReadsTheLeaguesInOrder) {
  // SILVER has equal bounds, which the reader accepts: a fixed gain is valid.
  const auto leagues = LeagueData::ListFromJson(Json::parse(R"({"leagues": [
      {"LeagueName": "BRONZE", "PlayerCount": 30, "MINProgressAmount": 3, "MAXProgressAmount": 6},
      {"LeagueName": "SILVER", "PlayerCount": 40, "MINProgressAmount": 5, "MAXProgressAmount": 5}]})"));
  ASSERT_EQ(leagues.size(), 2u);
  EXPECT_EQ(leagues[0].LeagueName, "BRONZE");
  EXPECT_EQ(leagues[0].PlayerCount, 30);
  EXPECT_EQ(leagues[0].MINProgressAmount, 3);
  EXPECT_EQ(leagues[0].MAXProgressAmount, 6);
  EXPECT_EQ(leagues[1].LeagueName, "SILVER");
}

TEST(LeagueDataTest, MalformedDataIsRefusedWithTheReason) {
  struct Case {
    const char* json;
    // A fragment of the expected message. The bounds 0 and 1 are refused with the same text as 4
    // and 3, so the smallest gain must be above 0 as well as no larger than the largest.
    const char* reason;
  };
  for (
      const Case c : {
          Case{R"([])", "\"leagues\" array"},
          Case{R"({"leagues": []})", "no league"},
          Case{
              R"({"leagues": [{"PlayerCount": 3, "MINProgressAmount": 1, "MAXProgressAmount": 1}]})",
              "\"LeagueName\""},
          Case{R"({"leagues": [{"LeagueName": "A", "PlayerCount": "many", "MINProgressAmount": 1,
                "MAXProgressAmount": 1}]})",
               "\"PlayerCount\" must be a whole number"},
          Case{R"({"leagues": [{"LeagueName": "A", "PlayerCount": 0, "MINProgressAmount": 1,
                "MAXProgressAmount": 1}]})",
               "1 or more"},
          Case{R"({"leagues": [{"LeagueName": "A", "PlayerCount": 9, "MINProgressAmount": 0,
                "MAXProgressAmount": 1}]})",
               "MINProgressAmount <= MAXProgressAmount"},
          Case{R"({"leagues": [{"LeagueName": "A", "PlayerCount": 9, "MINProgressAmount": 4,
                "MAXProgressAmount": 3}]})",
               "MINProgressAmount <= MAXProgressAmount"},
      }) {
    // Catching by hand allows a check of the message. An exception of another type escapes and
    // fails the test.
    try {
      LeagueData::ListFromJson(Json::parse(c.json));
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LeagueDataError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

TEST(LeagueDataTest, TheGamesLeaguesFormALadderOfAtLeastFive) {
  Resources resources(ResourceRoot());
  const auto json = resources.LoadJson("Leaderboard/Leagues");
  ASSERT_TRUE(json);
  const auto leagues = LeagueData::ListFromJson(*json);
  ASSERT_GE(leagues.size(), 5u);
  // Starts at 1 to compare with the league before; equal sizes are allowed.
  for (std::size_t i = 1; i < leagues.size(); ++i)
    EXPECT_GE(leagues[i].PlayerCount, leagues[i - 1].PlayerCount) << leagues[i].LeagueName;
}

}  // namespace
}  // namespace makiru::test
