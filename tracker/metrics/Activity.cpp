#include "tracker/metrics/Activity.h"

namespace makiru::tracker::metrics {

std::vector<ActivityDay> DailyActivity(Store& store, std::int64_t gameId, DayRange range) {
  std::vector<ActivityDay> days(static_cast<std::size_t>(range.Days()));
  for (std::size_t i = 0; i < days.size(); ++i) {
    days[i].day = range.fromDay + static_cast<std::int64_t>(i);
  }
  auto at = [&](std::int64_t day) -> ActivityDay* {
    if (day < range.fromDay || day > range.toDay) return nullptr;
    return &days[static_cast<std::size_t>(day - range.fromDay)];
  };
  for (const auto& [player, installDay] : store.PlayerInstallDays(gameId)) {
    if (ActivityDay* day = at(installDay)) ++day->newPlayers;
  }
  for (const PlayerDay& active : store.Activity(gameId, range.fromDay, range.toDay)) {
    ActivityDay* day = at(active.day);
    if (day == nullptr) continue;
    ++day->activePlayers;
    day->sessions += active.sessions;
    day->playSeconds += active.seconds;
  }
  return days;
}

GameSummary SummaryOfDay(Store& store, std::int64_t gameId, std::int64_t day) {
  GameSummary summary;
  summary.gameId = gameId;
  summary.players = static_cast<std::int64_t>(store.PlayerInstallDays(gameId).size());
  summary.today = DailyActivity(store, gameId, {day, day}).front();
  return summary;
}

}  // namespace makiru::tracker::metrics
