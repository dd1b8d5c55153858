/*
 * Turns parsed JSON into a checked list of leagues in array order, stopping with an exception at
 * the first fault, so a caller gets either the whole list or nothing.
 */
#include "leaderboard/LeagueData.h"

#include "platform/Json.h"

namespace makiru {

namespace {

// Accepts only JSON integers: 6 passes, while 6.0, "6" and a missing member throw. The index
// serves the error message alone.
int ReadInt(const Json& league, const char* member, std::size_t index) {
  if (!league.contains(member) || !league[member].is_number_integer())
    throw LeagueDataError("league " + std::to_string(index) + ": \"" + member +
                          "\" must be a whole number");
  return league[member].get<int>();
}

}  // namespace

std::vector<LeagueData> LeagueData::ListFromJson(const Json& description) {
  if (!description.is_object() || !description.contains("leagues") ||
      !description["leagues"].is_array())
    throw LeagueDataError("the league data needs a \"leagues\" array");
  std::vector<LeagueData> leagues;
  for (const Json& entry : description["leagues"]) {
    // Earlier entries were either appended or ended the loop by throwing, so the size equals this
    // entry's position in the array, counted from 0.
    const std::size_t index = leagues.size();
    if (!entry.is_object() || !entry.contains("LeagueName") || !entry["LeagueName"].is_string())
      throw LeagueDataError("league " + std::to_string(index) + ": \"LeagueName\" must be a text");
    LeagueData league;
    league.LeagueName = entry["LeagueName"].get<std::string>();
    league.PlayerCount = ReadInt(entry, "PlayerCount", index);
    league.MINProgressAmount = ReadInt(entry, "MINProgressAmount", index);
    league.MAXProgressAmount = ReadInt(entry, "MAXProgressAmount", index);
    if (league.PlayerCount < 1)
      throw LeagueDataError("league " + std::to_string(index) +
                            ": \"PlayerCount\" must be 1 or more");
    // For example, 6 and 12 pass, 0 and 5 fail the first test, and 12 and 6 fail the second.
    if (league.MINProgressAmount < 1 || league.MINProgressAmount > league.MAXProgressAmount)
      throw LeagueDataError("league " + std::to_string(index) +
                            ": the gains need 1 <= MINProgressAmount <= MAXProgressAmount");
    leagues.push_back(std::move(league));
  }
  if (leagues.empty()) throw LeagueDataError("the league data holds no league");
  return leagues;
}

}  // namespace makiru
