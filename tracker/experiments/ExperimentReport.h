#pragma once
// What `makiru-tracker experiment report` prints: the experiment's groups with their players
// and figures, the check of the split against the weights, and each group compared with the
// control on every metric.
//
//   out << ExperimentReport(store, game, experiment, nowMs).dump() << "\n";
//
// A player counts from the day it was assigned (UTC days of the server's receipt time). The
// figures per group:
// - "day1_retention", "day7_retention": the share of players active on the day N days after
//   their assignment, counting only players whose day N has come;
// - "play_seconds": the session seconds per player since the assignment (a mean);
// - "first_level": the share of players who finished the first level step ("L001", status 1);
// - "median_final_fps": the median final frame rate of the players' performance reports
//   (descriptive only, null without a report).
// Retention and the first level compare as proportions (Newcombe), play seconds as means
// (Welch); "verdict" is "higher", "lower" or "no difference" by the Holm-corrected p-value, and
// null while a group has too few players for the metric.
//
// "group" is the number the game is sent as "abTestGroup" (AbTestGroupNumber). Throws
// StoreError when the game has no such experiment.

#include <cstdint>
#include <nlohmann/json.hpp>

#include "tracker/Store.h"

namespace makiru::tracker::experiments {

nlohmann::ordered_json ExperimentReport(Store& store, std::int64_t gameId,
                                        std::int64_t experimentId, std::int64_t nowMs);

}  // namespace makiru::tracker::experiments
