#include "tools/loadgen/Percentiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace makiru::loadgen {

std::int64_t NearestRank(const std::vector<std::int64_t>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  const double n = static_cast<double>(sorted.size());
  // ceil(fraction * n) in doubles is off by one for fractions such as 0.99 * 100
  // (99.00000000000001); a tolerance far below one sample keeps the exact ranks exact.
  auto rank = static_cast<std::size_t>(std::ceil(fraction * n - 1e-9));
  rank = std::clamp<std::size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

LatencySummary Summarise(std::vector<std::int64_t> samples) {
  std::sort(samples.begin(), samples.end());
  LatencySummary summary;
  summary.count = static_cast<std::int64_t>(samples.size());
  summary.p50Us = NearestRank(samples, 0.50);
  summary.p99Us = NearestRank(samples, 0.99);
  summary.p999Us = NearestRank(samples, 0.999);
  summary.maxUs = samples.empty() ? 0 : samples.back();
  return summary;
}

}  // namespace makiru::loadgen
