/*
 * Registers the league table's component classes with the component registry, each under the
 * string that template data gives as its type.
 */
#include "leaderboard/LeaderboardComponents.h"

#include "leaderboard/LeaderboardCompetitorElement.h"
#include "leaderboard/LeaderboardCompetitorsFrame.h"
#include "leaderboard/LeaderboardDatabase.h"
#include "leaderboard/LeaderboardLeagueIndicatorElement.h"
#include "leaderboard/LeaderboardTableElement.h"

namespace makiru {

// The strings are what existing templates refer to, so renaming a class must leave its string
// alone unless the templates change with it.
void RegisterLeaderboardComponents(ComponentRegistry& registry) {
  registry.Register<LeaderboardTableElement>("LeaderboardTableElement");
  registry.Register<LeaderboardLeagueIndicatorElement>("LeaderboardLeagueIndicatorElement");
  registry.Register<LeaderboardDatabase>("LeaderboardDatabase");
  registry.Register<LeaderboardCompetitorsFrame>("LeaderboardCompetitorsFrame");
  registry.Register<LeaderboardCompetitorElement>("LeaderboardCompetitorElement");
}

}  // namespace makiru
