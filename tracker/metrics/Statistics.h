#pragma once
// Order statistics of the figures. An empty sample has none.

#include <cstdint>
#include <optional>
#include <vector>

namespace makiru::tracker::metrics {

// The middle value; of an even count, the mean of the two middle values.
std::optional<double> Median(std::vector<double> values);
// The nearest-rank percentile: the smallest value with at least `percent` of the sample at or
// below it (percent from 1 to 100).
std::optional<double> Percentile(std::vector<double> values, int percent);
// part / whole, nothing when whole is 0.
std::optional<double> Share(std::int64_t part, std::int64_t whole);

}  // namespace makiru::tracker::metrics
