#include "tracker/metrics/Activity.h"

#include <map>
#include <set>

#include "tracker/metrics/Statistics.h"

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
  for (const PlayerInstall& player : store.Installs(gameId)) {
    if (ActivityDay* day = at(player.installDay)) ++day->newPlayers;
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

std::vector<EngagementDay> Engagement(Store& store, std::int64_t gameId, DayRange range) {
  // The month before the range's first day is read too, for its first days' WAU and MAU.
  std::map<std::int64_t, std::vector<const PlayerDay*>> byDay;
  std::vector<PlayerDay> activity = store.Activity(gameId, range.fromDay - 29, range.toDay);
  for (const PlayerDay& active : activity) byDay[active.day].push_back(&active);
  auto distinctWithin = [&](std::int64_t lastDay, std::int64_t days) {
    std::set<std::int64_t> players;
    for (auto it = byDay.lower_bound(lastDay - days + 1); it != byDay.end() && it->first <= lastDay;
         ++it) {
      for (const PlayerDay* active : it->second) players.insert(active->playerId);
    }
    return static_cast<std::int64_t>(players.size());
  };
  std::vector<EngagementDay> days;
  for (std::int64_t day = range.fromDay; day <= range.toDay; ++day) {
    EngagementDay figures;
    figures.day = day;
    std::vector<double> seconds;
    if (auto found = byDay.find(day); found != byDay.end()) {
      for (const PlayerDay* active : found->second) {
        seconds.push_back(static_cast<double>(active->seconds));
      }
    }
    figures.daily = static_cast<std::int64_t>(seconds.size());
    figures.weekly = distinctWithin(day, 7);
    figures.monthly = distinctWithin(day, 30);
    figures.stickiness = Share(figures.daily, figures.monthly);
    figures.medianPlaySeconds = Median(std::move(seconds));
    days.push_back(figures);
  }
  return days;
}

GameSummary SummaryOfDay(Store& store, std::int64_t gameId, std::int64_t day) {
  GameSummary summary;
  summary.gameId = gameId;
  summary.players = static_cast<std::int64_t>(store.Installs(gameId).size());
  summary.today = DailyActivity(store, gameId, {day, day}).front();
  return summary;
}

}  // namespace makiru::tracker::metrics
