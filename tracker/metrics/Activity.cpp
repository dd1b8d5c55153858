#include "tracker/metrics/Activity.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {

namespace {

// The days of the range from activity that may cover more days.
std::vector<ActivityDay> DailyFrom(
    DayRange range, const std::vector<std::pair<std::int64_t, std::int64_t>>& installsPerDay,
    const std::vector<PlayerDay>& activity) {
  std::vector<ActivityDay> days(static_cast<std::size_t>(range.Days()));
  for (std::size_t i = 0; i < days.size(); ++i) {
    days[i].day = range.fromDay + static_cast<std::int64_t>(i);
  }
  auto at = [&](std::int64_t day) -> ActivityDay* {
    if (day < range.fromDay || day > range.toDay) return nullptr;
    return &days[static_cast<std::size_t>(day - range.fromDay)];
  };
  for (const auto& [installDay, players] : installsPerDay) {
    if (ActivityDay* day = at(installDay)) day->newPlayers += players;
  }
  for (const PlayerDay& active : activity) {
    ActivityDay* day = at(active.day);
    if (day == nullptr) continue;
    ++day->activePlayers;
    day->sessions += active.sessions;
    day->playSeconds += active.seconds;
  }
  return days;
}

// The activity must cover the month before the range, and come by player, then day.
std::vector<EngagementDay> EngagementFrom(DayRange range, const std::vector<PlayerDay>& activity) {
  const auto days = static_cast<std::size_t>(range.Days());
  // The players active within the window of each day of the range: a player active on day d
  // counts on days d to d + window - 1; the days of one player's windows are counted once.
  // In time linear in the activity (it comes by player, then day).
  auto activeWithin = [&](std::int64_t window) {
    std::vector<std::int64_t> change(days + 1, 0);
    std::optional<std::int64_t> player;
    std::int64_t countedTo = 0;
    for (const PlayerDay& active : activity) {
      if (active.playerId != player) {
        player = active.playerId;
        countedTo = std::numeric_limits<std::int64_t>::min();
      }
      std::int64_t first = std::max({active.day, countedTo + 1, range.fromDay});
      std::int64_t last = std::min(active.day + window - 1, range.toDay);
      countedTo = std::max(countedTo, active.day + window - 1);
      if (first > last) continue;
      ++change[static_cast<std::size_t>(first - range.fromDay)];
      --change[static_cast<std::size_t>(last - range.fromDay + 1)];
    }
    std::vector<std::int64_t> counts(days);
    std::int64_t running = 0;
    for (std::size_t i = 0; i < days; ++i) counts[i] = running += change[i];
    return counts;
  };
  std::vector<std::int64_t> weekly = activeWithin(7), monthly = activeWithin(30);
  std::vector<std::vector<double>> seconds(days);
  for (const PlayerDay& active : activity) {
    if (active.day >= range.fromDay && active.day <= range.toDay) {
      seconds[static_cast<std::size_t>(active.day - range.fromDay)].push_back(
          static_cast<double>(active.seconds));
    }
  }
  std::vector<EngagementDay> result;
  for (std::size_t i = 0; i < days; ++i) {
    EngagementDay figures;
    figures.day = range.fromDay + static_cast<std::int64_t>(i);
    figures.daily = static_cast<std::int64_t>(seconds[i].size());
    figures.weekly = weekly[i];
    figures.monthly = monthly[i];
    figures.stickiness = Share(figures.daily, figures.monthly);
    figures.medianPlaySeconds = Median(std::move(seconds[i]));
    result.push_back(figures);
  }
  return result;
}

}  // namespace

std::vector<ActivityDay> DailyActivity(Store& store, std::int64_t gameId, DayRange range) {
  return DailyFrom(range, store.InstallsPerDay(gameId, range.fromDay, range.toDay),
                   store.Activity(gameId, range.fromDay, range.toDay));
}

std::vector<EngagementDay> Engagement(Store& store, std::int64_t gameId, DayRange range) {
  // The month before the range's first day is read too, for its first days' WAU and MAU.
  return EngagementFrom(range, store.Activity(gameId, range.fromDay - 29, range.toDay));
}

Overview OverviewOf(Store& store, std::int64_t gameId, DayRange range) {
  std::vector<PlayerDay> activity = store.Activity(gameId, range.fromDay - 29, range.toDay);
  return {DailyFrom(range, store.InstallsPerDay(gameId, range.fromDay, range.toDay), activity),
          EngagementFrom(range, activity)};
}

std::string PlatformName(std::int64_t platform) {
  switch (platform) {
    case 1:
      return "iOS";
    case 2:
      return "Android";
    default:
      return "platform " + std::to_string(platform);
  }
}

std::vector<ClientOverview> OverviewByClient(Store& store, std::int64_t gameId, DayRange range,
                                             ClientSplit split) {
  auto clientOf = [split](const std::string& version, std::int64_t platform) {
    return split == ClientSplit::Version ? version : PlatformName(platform);
  };
  struct Group {
    std::vector<std::pair<std::int64_t, std::int64_t>> installsPerDay;
    std::vector<PlayerDay> activity;  // by player and day, as the store gives it
    bool activeInRange = false;
  };
  std::map<std::string, Group, std::less<>> groups;
  Group* last = nullptr;
  std::string lastClient;
  // The rows come by player: a player's days mostly share a client, so the group found for
  // the row before is tried first.
  for (PlayerDay& day : store.Activity(gameId, range.fromDay - 29, range.toDay)) {
    std::string client = clientOf(day.clientVersion, day.platform);
    if (last == nullptr || client != lastClient) {
      last = &groups[client];
      lastClient = std::move(client);
    }
    last->activeInRange = last->activeInRange || day.day >= range.fromDay;
    last->activity.push_back(std::move(day));
  }
  for (const ClientInstalls& installs :
       store.InstallsPerDayByClient(gameId, range.fromDay, range.toDay)) {
    Group& group = groups[clientOf(installs.clientVersion, installs.platform)];
    group.installsPerDay.emplace_back(installs.day, installs.players);
    group.activeInRange = true;
  }
  std::vector<ClientOverview> result;
  for (auto& [client, group] : groups) {
    if (!group.activeInRange) continue;
    result.push_back({client,
                      {DailyFrom(range, group.installsPerDay, group.activity),
                       EngagementFrom(range, group.activity)}});
  }
  return result;
}

GameSummary SummaryOfDay(Store& store, std::int64_t gameId, std::int64_t day) {
  GameSummary summary;
  summary.gameId = gameId;
  summary.players = store.PlayerCount(gameId);
  summary.today = DailyActivity(store, gameId, {day, day}).front();
  return summary;
}

}  // namespace makiru::tracker::metrics
