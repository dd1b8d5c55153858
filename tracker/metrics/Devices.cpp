/*
 * Groups the game's performance reports by device model and reduces each group to one row of
 * counts, frame rate medians and 10th percentiles. The map keyed by model gives the rows their
 * name order.
 */
#include "tracker/metrics/Devices.h"

#include <map>
#include <set>

#include "tracker/metrics/Statistics.h"

namespace makiru::tracker::metrics {

std::vector<DeviceModelRow> DeviceModels(Store& store, std::int64_t gameId, DayRange range) {
  struct Tally {
    std::vector<double> initial, final;
    std::set<std::int64_t> players;
    std::int64_t quality = 0;
  };
  std::map<std::string, Tally> models;
  for (const PerformanceReport& report : store.PerformanceReports(gameId)) {
    std::int64_t day = DayOf(report.receivedMs);
    // The store call takes no range, so reports are filtered here, both end days included.
    if (day < range.fromDay || day > range.toDay) continue;
    Tally& tally = models[report.deviceModel];
    tally.initial.push_back(static_cast<double>(report.initialFps));
    tally.final.push_back(static_cast<double>(report.finalFps));
    // A report without a player id still adds its frame rates and counts as a report.
    if (report.playerId) tally.players.insert(*report.playerId);
    tally.quality = report.qualitySetting;  // oldest first, so the last one stays
  }
  std::vector<DeviceModelRow> rows;
  for (const auto& [model, tally] : models) {
    rows.push_back({model, static_cast<std::int64_t>(tally.players.size()),
                    static_cast<std::int64_t>(tally.initial.size()), Median(tally.initial),
                    Percentile(tally.initial, 10), Median(tally.final), Percentile(tally.final, 10),
                    tally.quality});
  }
  return rows;
}

}  // namespace makiru::tracker::metrics
