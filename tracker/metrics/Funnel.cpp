#include "tracker/metrics/Funnel.h"

#include <algorithm>
#include <map>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {

std::vector<FunnelStep> LevelFunnel(Store& store, std::int64_t gameId, DayRange range) {
  // "L" and three digits or more (a regular expression took a second for a million totals).
  auto isLevelStep = [](const std::string& name) {
    return name.size() >= 4 && name[0] == 'L' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  struct Tally {
    std::vector<std::int64_t> started;   // a player once per status of the step
    std::vector<double> secondsPerStep;  // one per finishing player
  };
  // "GameStart" ('G') sorts before every level step ('L'); looked up without a copy of the name.
  std::map<std::string, Tally, std::less<>> steps;
  // Only the totals of the range's installs are read.
  for (const PlayerProgressTotal& total :
       store.ProgressTotalsOfInstalls(gameId, range.fromDay, range.toDay)) {
    const std::string& name = total.step.stepName;
    bool isStart = name == "GameStart";
    if (!isStart && !isLevelStep(name)) continue;
    auto found = steps.find(name);
    if (found == steps.end()) found = steps.emplace(name, Tally{}).first;
    Tally& tally = found->second;
    tally.started.push_back(total.playerId);
    if (total.step.status == 1 && total.step.stepCount > 0) {
      tally.secondsPerStep.push_back(static_cast<double>(total.step.stepDuration) /
                                     static_cast<double>(total.step.stepCount));
    }
  }
  std::vector<FunnelStep> rows;
  for (auto& [name, tally] : steps) {
    FunnelStep row;
    row.stepName = name;
    std::ranges::sort(tally.started);
    row.started = std::distance(tally.started.begin(),
                                std::unique(tally.started.begin(), tally.started.end()));
    row.finished = static_cast<std::int64_t>(tally.secondsPerStep.size());
    row.conversion = Share(row.finished, row.started);
    row.medianSeconds = Median(tally.secondsPerStep);
    row.p90Seconds = Percentile(tally.secondsPerStep, 90);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace makiru::tracker::metrics
