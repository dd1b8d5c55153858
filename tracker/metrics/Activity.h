#pragma once
// The activity figures of a game, made from the store's per-day activity: new players, daily
// active players, sessions and play time per day, and the day's summary the console's game list
// shows. Days are UTC days of the server's receipt time (DayOf in Store.h).
//
//   DayRange range = DayRange::Last(30, DayOf(nowMs));
//   for (const ActivityDay& day : DailyActivity(store, gameId, range)) ...
//
// Every figure is computed here and only here; the console's API formats what it gets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracker/Store.h"

namespace makiru::tracker::metrics {

struct DayRange {
  std::int64_t fromDay = 0;
  std::int64_t toDay = 0;  // included
  // The `days` days that end with `lastDay`.
  static DayRange Last(std::int64_t days, std::int64_t lastDay) {
    return {lastDay - days + 1, lastDay};
  }
  std::int64_t Days() const { return toDay >= fromDay ? toDay - fromDay + 1 : 0; }
};

struct ActivityDay {
  std::int64_t day = 0;
  std::int64_t newPlayers = 0;     // first handshake that day
  std::int64_t activePlayers = 0;  // a handshake or a report that day
  std::int64_t sessions = 0;
  std::int64_t playSeconds = 0;
  bool operator==(const ActivityDay&) const = default;
};

// One entry per day of the range, oldest first, days without activity included.
std::vector<ActivityDay> DailyActivity(Store& store, std::int64_t gameId, DayRange range);

// How many players came back: on each day of the range, the players active that day (DAU),
// within the 7 days (WAU) and the 30 days (MAU) that end with it, DAU / MAU, and the median
// play time of the day's active players.
struct EngagementDay {
  std::int64_t day = 0;
  std::int64_t daily = 0;
  std::int64_t weekly = 0;
  std::int64_t monthly = 0;
  std::optional<double> stickiness;         // nothing when MAU is 0
  std::optional<double> medianPlaySeconds;  // nothing without active players
  bool operator==(const EngagementDay&) const = default;
};

std::vector<EngagementDay> Engagement(Store& store, std::int64_t gameId, DayRange range);

// Both from one read of the store (the overview shows both): the activity from 29 days before
// the range to its end.
struct Overview {
  std::vector<ActivityDay> activity;
  std::vector<EngagementDay> engagement;
};
Overview OverviewOf(Store& store, std::int64_t gameId, DayRange range);

// The overview of each client, by client version or by platform. A player's day counts for the
// client it ran that day, a new player for the client of its install day; a player who changed
// client within a week counts in each client's weekly figure. Clients without an active or new
// player within the range are left out; the rest come by name.
enum class ClientSplit { Version, Platform };
struct ClientOverview {
  std::string client;  // the version, or the platform's name
  Overview figures;
};
std::vector<ClientOverview> OverviewByClient(Store& store, std::int64_t gameId, DayRange range,
                                             ClientSplit split);

// "iOS" (1), "Android" (2), else "platform N".
std::string PlatformName(std::int64_t platform);

struct GameSummary {
  std::int64_t gameId = 0;
  std::int64_t players = 0;  // every player the game has had
  ActivityDay today;
};

GameSummary SummaryOfDay(Store& store, std::int64_t gameId, std::int64_t day);

}  // namespace makiru::tracker::metrics
