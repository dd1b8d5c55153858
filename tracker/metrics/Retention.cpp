/*
 * Measures how many of the players installed within a range came back on later days, once per
 * install day and once per acquisition source. Both functions first load the installed players'
 * activity up to today into a History, then walk the installs and look up single days in it. A day
 * after today is left out of the shares, so recent installs do not lower them.
 */
#include "tracker/metrics/Retention.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {
namespace {

struct History {
  std::vector<std::pair<std::int64_t, std::int64_t>> activeDays;  // (player, day), sorted
  std::unordered_map<std::int64_t, std::int64_t> seconds;         // by player
};

// The activity of the range's installs (theirs only), from the range's first day to today.
History HistoryOf(Store& store, std::int64_t gameId, DayRange range, std::int64_t today) {
  History history;
  for (const PlayerDay& active :
       store.ActivityOfInstalls(gameId, range.fromDay, range.toDay, range.fromDay, today)) {
    // ActiveOn searches this list by halves, so it must stay sorted by player, then day.
    history.activeDays.emplace_back(active.playerId, active.day);  // comes sorted
    history.seconds[active.playerId] += active.seconds;
  }
  return history;
}

bool ActiveOn(const History& history, std::int64_t player, std::int64_t day) {
  return std::ranges::binary_search(history.activeDays, std::pair(player, day));
}

}  // namespace

std::vector<Cohort> RetentionCohorts(Store& store, std::int64_t gameId, DayRange range,
                                     std::int64_t today) {
  History history = HistoryOf(store, gameId, range, today);
  std::map<std::int64_t, std::vector<std::int64_t>> cohorts;  // install day -> players
  for (const PlayerInstall& player : store.InstallsBetween(gameId, range.fromDay, range.toDay)) {
    cohorts[player.installDay].push_back(player.playerId);
  }
  std::vector<Cohort> rows;
  for (std::int64_t day = range.fromDay; day <= range.toDay; ++day) {
    Cohort cohort;
    cohort.installDay = day;
    // A day without installs gets an empty list here, so it still yields a row, of size 0.
    const std::vector<std::int64_t>& players = cohorts[day];
    cohort.size = static_cast<std::int64_t>(players.size());
    for (std::size_t i = 0; i < kRetentionDays.size(); ++i) {
      std::int64_t target = day + kRetentionDays[i];
      // A target day equal to today is already counted; a later one leaves the entry unset.
      if (target > today || cohort.size == 0) continue;
      std::int64_t active = 0;
      for (std::int64_t player : players) active += ActiveOn(history, player, target) ? 1 : 0;
      cohort.retained[i] = Share(active, cohort.size);
    }
    rows.push_back(cohort);
  }
  return rows;
}

std::vector<AcquisitionRow> Acquisition(Store& store, std::int64_t gameId, DayRange range,
                                        std::int64_t today) {
  History history = HistoryOf(store, gameId, range, today);
  struct Tally {
    std::int64_t installs = 0, day1Due = 0, day1 = 0, day7Due = 0, day7 = 0, seconds = 0;
  };
  // Organic sorts first: its key is (0, ...), a campaign's (1, source, campaign).
  std::map<std::tuple<int, std::string, std::string>, Tally> tallies;
  for (const PlayerInstall& player : store.InstallsBetween(gameId, range.fromDay, range.toDay)) {
    // The leading number also keeps organic installs apart from a campaign whose media source is
    // called "organic".
    auto key = player.campaign ? std::make_tuple(1, player.campaign->mediaSource,
                                                 player.campaign->campaign.value_or(""))
                               : std::make_tuple(0, std::string("organic"), std::string());
    Tally& tally = tallies[key];
    ++tally.installs;
    // Each share has its own denominator. With today 100, an install on day 95 is due for day 1
    // (96) but not for day 7 (102), so it enters day1Due and installs only.
    if (player.installDay + 1 <= today) {
      ++tally.day1Due;
      tally.day1 += ActiveOn(history, player.playerId, player.installDay + 1) ? 1 : 0;
    }
    if (player.installDay + 7 <= today) {
      ++tally.day7Due;
      tally.day7 += ActiveOn(history, player.playerId, player.installDay + 7) ? 1 : 0;
    }
    // The seconds run from the range's first day to today, not just to the range's end; a player
    // without activity adds none.
    if (auto found = history.seconds.find(player.playerId); found != history.seconds.end()) {
      tally.seconds += found->second;
    }
  }
  std::vector<AcquisitionRow> rows;
  for (const auto& [key, tally] : tallies) {
    // A tally exists only once an install was counted in it, so the division by installs never
    // meets 0.
    rows.push_back({std::get<1>(key), std::get<2>(key), tally.installs,
                    Share(tally.day1, tally.day1Due), Share(tally.day7, tally.day7Due),
                    static_cast<double>(tally.seconds) / static_cast<double>(tally.installs)});
  }
  return rows;
}

}  // namespace makiru::tracker::metrics
