/*
 * Checks the nearest-rank percentile on sample sets whose answers can be worked out by hand, then
 * the latency summary built from unsorted samples.
 */
#include "tools/loadgen/Percentiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace makiru::loadgen {
namespace {

std::vector<std::int64_t> OneTo(std::int64_t n) {
  std::vector<std::int64_t> values(static_cast<std::size_t>(n));
  std::iota(values.begin(), values.end(), 1);
  return values;
}

TEST(PercentilesTest, NearestRankOnWorkedExamples) {
  struct Case {
    std::int64_t n;
    double fraction;
    std::int64_t expected;
  };
  // Samples 1..n, so the sample at rank r is r: the rank is ceil(fraction * n), at least 1.
  for (Case c : {Case{10, 0.50, 5}, Case{10, 0.99, 10}, Case{10, 0.0, 1}, Case{10, 1.0, 10},
                 Case{100, 0.99, 99}, Case{100, 0.999, 100}, Case{1000, 0.999, 999},
                 Case{1000, 0.50, 500}, Case{1001, 0.50, 501}, Case{1, 0.999, 1}}) {
    // With n 1001 and fraction 0.50 the product is 500.5, which rounds up to rank 501.
    EXPECT_EQ(NearestRank(OneTo(c.n), c.fraction), c.expected)
        << "n " << c.n << " fraction " << c.fraction;
  }
  // An empty set has no rank to pick, so the result is 0.
  EXPECT_EQ(NearestRank({}, 0.5), 0);
}

TEST(PercentilesTest, SummarySortsTheSamplesItIsGiven) {
  std::vector<std::int64_t> samples = OneTo(2000);
  std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
  samples.push_back(90'000);  // one slow request: the maximum and nothing else
  LatencySummary summary = Summarise(samples);
  EXPECT_EQ(summary.count, 2001);
  // There are 2001 samples: 0.5 gives 1000.5, so rank 1001; 0.99 gives 1980.99, so 1981; 0.999
  // gives 1998.999, so 1999. The slow request sits at rank 2001, beyond all three.
  EXPECT_EQ(summary.p50Us, 1001);
  EXPECT_EQ(summary.p99Us, 1981);
  EXPECT_EQ(summary.p999Us, 1999);
  EXPECT_EQ(summary.maxUs, 90'000);

  LatencySummary none = Summarise({});
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.p999Us, 0);
  EXPECT_EQ(none.maxUs, 0);
}

}  // namespace
}  // namespace makiru::loadgen
