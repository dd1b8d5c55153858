/*
 * Turns the store's advert rows for the range into revenue rows in the same order, except that a
 * row without a format only raises the unreadable count.
 */
#include "tracker/metrics/Advertising.h"

namespace makiru::tracker::metrics {

AdRevenue AdvertRevenue(Store& store, std::int64_t gameId, DayRange range) {
  AdRevenue result;
  for (const AdDay& day : store.AdDays(gameId, range.fromDay, range.toDay)) {
    if (!day.format) {
      result.unreadable += day.impressions;
      continue;
    }
    result.rows.push_back({day.day, *day.format, day.network, day.impressions, day.revenue});
  }
  return result;
}

}  // namespace makiru::tracker::metrics
