#pragma once
// Advert revenue per day by unit format and network, from the impressions of the session
// records received that day ("f" format, "n" network, "c" impressions, "r" revenue). An
// impression list that cannot be read is skipped and counted, never guessed at.

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/Store.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker::metrics {

struct AdRevenueRow {
  std::int64_t day = 0;
  std::string format;
  std::string network;
  std::int64_t impressions = 0;
  double revenue = 0;
  bool operator==(const AdRevenueRow&) const = default;
};

struct AdRevenue {
  std::vector<AdRevenueRow> rows;  // by day, format and network
  std::int64_t unreadable = 0;     // impression lists that were no impression list
};

AdRevenue AdvertRevenue(Store& store, std::int64_t gameId, DayRange range);

}  // namespace makiru::tracker::metrics
