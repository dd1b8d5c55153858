#pragma once
// Makes the league table's components known to template data by their class names:
// "LeaderboardTableElement", "LeaderboardLeagueIndicatorElement", "LeaderboardDatabase",
// "LeaderboardCompetitorsFrame", "LeaderboardCompetitorElement".

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterLeaderboardComponents(ComponentRegistry& registry);

}  // namespace makiru
