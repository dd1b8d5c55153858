#include "tracker/metrics/Funnel.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {

std::vector<FunnelStep> LevelFunnel(Store& store, std::int64_t gameId, DayRange range) {
  // "L" and three digits or more (a regular expression took a second for a million totals).
  auto isLevelStep = [](const std::string& name) {
    return name.size() >= 4 && name[0] == 'L' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  struct Entry {
    std::int64_t playerId;
    std::int64_t status;
    std::int64_t count;
    std::int64_t duration;
  };
  // "GameStart" ('G') sorts before every level step ('L'); looked up without a copy of the name.
  std::map<std::string, std::vector<Entry>, std::less<>> steps;
  // Only the progress received within the range is read, a player's step once per day.
  for (const PlayerProgressDay& day : store.ProgressReceived(gameId, range.fromDay, range.toDay)) {
    const std::string& name = day.step.stepName;
    if (name != "GameStart" && !isLevelStep(name)) continue;
    auto found = steps.find(name);
    if (found == steps.end()) found = steps.emplace(name, std::vector<Entry>{}).first;
    found->second.push_back(
        {day.playerId, day.step.status, day.step.stepCount, day.step.stepDuration});
  }
  std::vector<FunnelStep> rows;
  for (auto& [name, entries] : steps) {
    // A player's days of the step side by side, those of status 1 (succeeded) last.
    std::ranges::sort(entries, {}, [](const Entry& e) { return std::pair(e.playerId, e.status); });
    FunnelStep row;
    row.stepName = name;
    std::vector<double> secondsPerStep;  // one per finishing player
    for (std::size_t i = 0; i < entries.size();) {
      std::int64_t player = entries[i].playerId, count = 0, duration = 0;
      for (; i < entries.size() && entries[i].playerId == player; ++i) {
        if (entries[i].status != 1) continue;
        count += entries[i].count;
        duration += entries[i].duration;
      }
      ++row.started;
      if (count > 0) {
        secondsPerStep.push_back(static_cast<double>(duration) / static_cast<double>(count));
      }
    }
    row.finished = static_cast<std::int64_t>(secondsPerStep.size());
    row.conversion = Share(row.finished, row.started);
    row.medianSeconds = Median(secondsPerStep);
    row.p90Seconds = Percentile(std::move(secondsPerStep), 90);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace makiru::tracker::metrics
