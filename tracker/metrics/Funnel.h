#pragma once
// The level funnel from the players' progress steps: for "GameStart" and each level step
// ("L001", "L002", ...), the players who started it (a record of the step with any status),
// those who finished it (status 1, succeeded), the share of starters who finished, and the
// median and 90th percentile of the seconds a finishing player spent per finished step.
// Only the progress received within the range counts: a player counts at a step when a report
// of it came within the range, and the seconds are those of the range's reports.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracker/Store.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker::metrics {

struct FunnelStep {
  std::string stepName;
  std::int64_t started = 0;
  std::int64_t finished = 0;
  std::optional<double> conversion;
  std::optional<double> medianSeconds;
  std::optional<double> p90Seconds;
  bool operator==(const FunnelStep&) const = default;
};

// "GameStart" first, then the level steps by name; other step names are not part of it.
std::vector<FunnelStep> LevelFunnel(Store& store, std::int64_t gameId, DayRange range);

}  // namespace makiru::tracker::metrics
