#pragma once
// What an experiment's results say: for each group against the control (the first group), the
// difference of a metric with its 95% confidence interval and a two-sided p-value, the p-values
// corrected for the several comparisons with Holm's method, and a check that the players were
// split as the weights say.
//
//   std::vector<ProportionSample> retained = {{.count = 400, .successes = 120},   // control
//                                             {.count = 410, .successes = 151}};
//   MetricResult result = CompareProportions(retained);
//   if (!result.enoughPlayers) { /* "no verdict" */ }
//   else if (result.groups[0].outcome == Outcome::kHigher) { /* the group does better */ }
//
// Differences are always group minus control.
//
// - Means (a figure per player, such as sessions or seconds played): Welch's interval, with the
//   t distribution at the Welch-Satterthwaite degrees of freedom, and Welch's t-test.
// - Proportions (a yes or no per player, such as retained on day 7): Newcombe's hybrid score
//   interval (his method 10, built from the two Wilson score intervals without continuity
//   correction). Its p-value is the one consistent with that interval: the p at which the
//   (1 - p) interval just reaches 0. So p < 0.05 exactly when the 95% interval leaves out 0,
//   and the verdict never contradicts the interval that is shown beside it.
// - The verdict of a metric: a group is higher or lower than the control when its
//   Holm-corrected p-value is below 0.05, the direction being that of the difference. A metric
//   has no verdict at all while any group, the control included, has fewer than
//   kMinimumPlayers players who count for it (for a day-N metric: players whose day N has
//   come), which covers a group with no observations.
//
// All functions are pure. Samples that cannot be compared (too small for the function, counts
// that do not add up, weights not above 0) throw std::invalid_argument.

#include <cstdint>
#include <span>
#include <vector>

namespace makiru::tracker::experiments {

inline constexpr std::int64_t kMinimumPlayers = 30;
inline constexpr double kConfidence = 0.95;
// The sample-ratio check fails below this p-value.
inline constexpr double kSampleRatioThreshold = 0.001;

struct Interval {
  double low = 0;
  double high = 0;
};

struct MeanSample {
  std::int64_t count = 0;
  double mean = 0;
  double variance = 0;  // the sample variance, with count - 1 in the denominator
};

// The count, mean and variance of the values (Welford's pass, so that large values with a
// small spread lose no digits). The variance of fewer than two values is 0.
MeanSample Summarize(std::span<const double> values);

struct ProportionSample {
  std::int64_t count = 0;
  std::int64_t successes = 0;
};

struct Difference {
  double control = 0;  // the control's mean or proportion
  double group = 0;
  double difference = 0;  // group - control
  Interval interval;
  double pValue = 1;  // two-sided
};

// Welch's comparison; each sample needs at least two values.
Difference WelchDifference(const MeanSample& control, const MeanSample& group,
                           double confidence = kConfidence);
// The Welch-Satterthwaite degrees of freedom of the comparison above.
double WelchDegreesOfFreedom(const MeanSample& control, const MeanSample& group);

// Wilson's score interval of one proportion, without continuity correction; count >= 1.
Interval WilsonInterval(const ProportionSample& sample, double confidence = kConfidence);
// Newcombe's hybrid score interval and its consistent p-value; each count >= 1.
Difference NewcombeDifference(const ProportionSample& control, const ProportionSample& group,
                              double confidence = kConfidence);

// Holm's step-down correction: the adjusted p-values, in the order given.
std::vector<double> HolmAdjusted(std::span<const double> pValues);

struct SampleRatio {
  double chiSquare = 0;
  double degreesOfFreedom = 0;
  double pValue = 1;
  bool mismatch = false;  // pValue < kSampleRatioThreshold: the split is not what was asked
};

// The chi-square goodness-of-fit of the players counted in each group against the groups'
// weights (in the same order). With no players at all there is nothing to check: p is 1.
SampleRatio CheckSampleRatio(std::span<const std::int64_t> players,
                             std::span<const double> weights);

enum class Outcome { kNoDifference, kHigher, kLower };

struct GroupResult {
  Difference difference;
  double adjustedPValue = 1;  // Holm's, over the groups of this metric
  Outcome outcome = Outcome::kNoDifference;
};

struct MetricResult {
  // False: "no verdict" (some group has fewer than kMinimumPlayers), and `groups` is empty.
  bool enoughPlayers = false;
  // groups[i] compares group i + 1 with the control.
  std::vector<GroupResult> groups;
};

// One metric across the groups of an experiment, the control first; at least two groups.
MetricResult CompareMeans(std::span<const MeanSample> groups);
MetricResult CompareProportions(std::span<const ProportionSample> groups);

}  // namespace makiru::tracker::experiments
