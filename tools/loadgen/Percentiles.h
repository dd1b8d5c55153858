#pragma once

#include <cstdint>
#include <vector>

namespace makiru::loadgen {

// Latency percentiles taken exactly from every recorded sample (no histogram, no rounding):
// the nearest-rank definition, so each figure is a latency that was really measured.
struct LatencySummary {
  std::int64_t count = 0;
  std::int64_t p50Us = 0;
  std::int64_t p99Us = 0;
  std::int64_t p999Us = 0;
  std::int64_t maxUs = 0;
};

// The sample at rank ceil(fraction * n) of the sorted samples (rank 1 for fraction 0); 0 when
// there are none. `sorted` must be in ascending order; `fraction` is in [0, 1].
std::int64_t NearestRank(const std::vector<std::int64_t>& sorted, double fraction);

// Sorts `samples` (microseconds) and summarises them.
LatencySummary Summarise(std::vector<std::int64_t> samples);

}  // namespace makiru::loadgen
