#pragma once
// One league of the competitor table: its title, its size and how many places an update may
// gain in it. The leagues form a ladder from the lowest (index 0) to the highest.
//
//   std::vector<LeagueData> leagues = LeagueData::ListFromJson(json);   // may throw
//   std::string title = leagues[0].LeagueName + " LEAGUE";
//
// Data form, as kept under resources/Leaderboard/Leagues.json:
//   { "leagues": [ { "LeagueName": "BRONZE", "PlayerCount": 40,
//                    "MINProgressAmount": 6, "MAXProgressAmount": 12 }, ... ] }

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace makiru {

class LeagueDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LeagueData {
  std::string LeagueName;
  // A player entering the league starts at this rank, the last one.
  int PlayerCount = 1;
  // Places gained per update, both ends included.
  int MINProgressAmount = 1;
  int MAXProgressAmount = 1;

  // Throws LeagueDataError naming the faulty league: the table relies on at least one league,
  // on leagues of at least one place and on 1 <= MIN <= MAX.
  static std::vector<LeagueData> ListFromJson(const Json& description);
};

}  // namespace makiru
