#include "tracker/metrics/Funnel.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {

std::vector<FunnelStep> LevelFunnel(Store& store, std::int64_t gameId, DayRange range) {
  // "L" and three digits or more (a regular expression took a second for a million totals).
  auto isLevelStep = [](const std::string& name) {
    return name.size() >= 4 && name[0] == 'L' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  struct Tally {
    std::unordered_set<std::int64_t> started;
    std::vector<double> secondsPerStep;  // one per finishing player
  };
  // "GameStart" sorts before every level step under this key.
  std::map<std::pair<bool, std::string>, Tally> steps;
  // Only the totals of the range's installs are read.
  for (const PlayerProgressTotal& total :
       store.ProgressTotalsOfInstalls(gameId, range.fromDay, range.toDay)) {
    const std::string& name = total.step.stepName;
    bool isStart = name == "GameStart";
    if (!isStart && !isLevelStep(name)) continue;
    Tally& tally = steps[{!isStart, name}];
    tally.started.insert(total.playerId);
    if (total.step.status == 1 && total.step.stepCount > 0) {
      tally.secondsPerStep.push_back(static_cast<double>(total.step.stepDuration) /
                                     static_cast<double>(total.step.stepCount));
    }
  }
  std::vector<FunnelStep> rows;
  for (const auto& [key, tally] : steps) {
    FunnelStep row;
    row.stepName = key.second;
    row.started = static_cast<std::int64_t>(tally.started.size());
    row.finished = static_cast<std::int64_t>(tally.secondsPerStep.size());
    row.conversion = Share(row.finished, row.started);
    row.medianSeconds = Median(tally.secondsPerStep);
    row.p90Seconds = Percentile(tally.secondsPerStep, 90);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace makiru::tracker::metrics
