#pragma once
// How a league's indicator shows the league relative to the player's current one.

namespace makiru {

enum class LeagueIndicatorState { Locked = 0, Current = 1, Passed = 2 };

}  // namespace makiru
