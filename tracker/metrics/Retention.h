#pragma once
// Retention cohorts and acquisition: the players who installed on one day (a cohort), and the
// share of them active N days later; and the same figures per campaign.
//
//   for (const Cohort& cohort : RetentionCohorts(store, gameId, range, today)) ...
//
// A share is left blank (nothing) where day N has not come yet by `today`.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracker/Store.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker::metrics {

inline constexpr std::array<std::int64_t, 5> kRetentionDays = {1, 3, 7, 14, 30};

struct Cohort {
  std::int64_t installDay = 0;
  std::int64_t size = 0;
  std::array<std::optional<double>, kRetentionDays.size()> retained;  // by kRetentionDays
  bool operator==(const Cohort&) const = default;
};

// One cohort per install day of the range, empty days included.
std::vector<Cohort> RetentionCohorts(Store& store, std::int64_t gameId, DayRange range,
                                     std::int64_t today);

// The players who installed within the range from one source: a media source and campaign, or
// organic. Day-1 and day-7 retention count only players whose day 1 (day 7) has come; play time
// is every second they played up to today, per player.
struct AcquisitionRow {
  std::string mediaSource;  // "organic" for installs of no campaign
  std::string campaign;     // empty when there is none
  std::int64_t installs = 0;
  std::optional<double> day1;
  std::optional<double> day7;
  double playSecondsPerPlayer = 0;
  bool operator==(const AcquisitionRow&) const = default;
};

// Organic first, then the campaigns by media source and campaign.
std::vector<AcquisitionRow> Acquisition(Store& store, std::int64_t gameId, DayRange range,
                                        std::int64_t today);

}  // namespace makiru::tracker::metrics
