#pragma once
// The devices of a game from their performance reports received within the range: per device
// model, how many players sent them and how many reports, the median and the 10th percentile
// (the slow devices) of the frame rates at the start and at the end of the measurement, and the
// quality level the last report of the model had.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracker/Store.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker::metrics {

struct DeviceModelRow {
  std::string model;
  std::int64_t players = 0;  // reports without a player id count as none
  std::int64_t reports = 0;
  std::optional<double> medianInitialFps;
  std::optional<double> p10InitialFps;
  std::optional<double> medianFinalFps;
  std::optional<double> p10FinalFps;
  std::int64_t lastQualitySetting = 0;
  bool operator==(const DeviceModelRow&) const = default;
};

// By model name.
std::vector<DeviceModelRow> DeviceModels(Store& store, std::int64_t gameId, DayRange range);

}  // namespace makiru::tracker::metrics
