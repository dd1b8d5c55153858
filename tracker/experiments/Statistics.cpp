/*
 * Compares experiment groups with their control and checks the split of players. Samples of means
 * go through Welch's t-test and samples of proportions through Newcombe's interval, whose p-value
 * is found by inverting that same interval. CompareGroups is the shared path: it requires enough
 * players everywhere, compares each group with the first one, then corrects the p-values together
 * with HolmAdjusted and derives the outcomes. The functions keep no state and throw
 * std::invalid_argument for input that breaks a precondition.
 */
#include "tracker/experiments/Statistics.h"

#include "tracker/experiments/Distributions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace makiru::tracker::experiments {
namespace {

// The conditions are written so that NaN makes them false, which means a NaN is refused along with
// values out of range.
void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// Half of the remaining probability goes to each tail: 0.95 asks for the quantile at 0.975, about
// 1.96.
double TwoSidedZ(double confidence) {
  Require(confidence > 0 && confidence < 1, "a confidence level lies between 0 and 1");
  return NormalQuantile(0.5 + confidence / 2);
}

void CheckSample(const MeanSample& sample) {
  Require(sample.count >= 2, "a mean is compared only with at least two values in each group");
  Require(std::isfinite(sample.mean) && std::isfinite(sample.variance) && sample.variance >= 0,
          "a mean sample needs a finite mean and a variance not below 0");
}

void CheckSample(const ProportionSample& sample) {
  Require(sample.count >= 1, "a proportion needs at least one player");
  Require(sample.successes >= 0 && sample.successes <= sample.count,
          "a proportion's successes lie between 0 and its count");
}

double Proportion(const ProportionSample& sample) {
  return static_cast<double>(sample.successes) / static_cast<double>(sample.count);
}

Interval Wilson(double proportion, double count, double z) {
  double z2 = z * z;
  double scale = 1 + z2 / count;
  double centre = (proportion + z2 / (2 * count)) / scale;
  double half =
      z / scale * std::sqrt(proportion * (1 - proportion) / count + z2 / (4 * count * count));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

struct Proportions {
  double control;
  double group;
  double controlCount;
  double groupCount;

  // Newcombe's method: the low end combines the group's distance to its lower bound with the
  // control's distance to its upper bound, as the root of the sum of squares, and the high end
  // uses the opposite bounds.
  Interval At(double z) const {
    Interval c = Wilson(control, controlCount, z);
    Interval g = Wilson(group, groupCount, z);
    double difference = group - control;
    return {difference - std::hypot(group - g.low, c.high - control),
            difference + std::hypot(g.high - group, control - c.low)};
  }
};

// Both ends of the interval move away from the difference as z grows, so the z at which the
// end nearer 0 reaches it is found by bisection.
double ConsistentPValue(const Proportions& p) {
  double difference = p.group - p.control;
  if (difference == 0) return 1;
  auto reachesZero = [&](double z) {
    Interval interval = p.At(z);
    return difference > 0 ? interval.low <= 0 : interval.high >= 0;
  };
  // Beyond z = 40 the p-value is below the smallest double.
  double low = 0;
  // The end must have reached 0 at high and not at low, and the bisection keeps it so. A
  // difference that still excludes 0 at 40 returns 0 at once.
  double high = 40;
  if (!reachesZero(high)) return 0;
  // Halving 40 down to 1e-13 takes 49 steps. The limit stays above the spacing of doubles near 40,
  // so the loop ends.
  while (high - low > 1e-13) {
    double middle = (low + high) / 2;
    (reachesZero(middle) ? high : low) = middle;
  }
  // This is the two-sided normal tail beyond z: z = 1.96 gives about 0.05.
  return std::erfc((low + high) / 2 / std::sqrt(2.0));
}

template <typename Sample, typename Compare>
MetricResult CompareGroups(std::span<const Sample> groups, Compare compare) {
  Require(groups.size() >= 2, "an experiment has at least two groups");
  MetricResult result;
  for (const Sample& sample : groups) {
    // A single small group withholds the result for all groups, so the number of p-values
    // corrected together does not change as groups fill up.
    if (sample.count < kMinimumPlayers) return result;
  }
  result.enoughPlayers = true;
  std::vector<double> pValues;
  for (std::size_t i = 1; i < groups.size(); ++i) {
    result.groups.push_back({.difference = compare(groups[0], groups[i])});
    pValues.push_back(result.groups.back().difference.pValue);
  }
  std::vector<double> adjusted = HolmAdjusted(pValues);
  for (std::size_t i = 0; i < result.groups.size(); ++i) {
    GroupResult& group = result.groups[i];
    group.adjustedPValue = adjusted[i];
    // The verdict rests on the corrected p-value, so a group whose own interval excludes 0 can
    // still end without a difference.
    if (adjusted[i] < 1 - kConfidence) {
      group.outcome = group.difference.difference > 0 ? Outcome::kHigher : Outcome::kLower;
    }
  }
  return result;
}

}  // namespace

// Welford's method updates mean and squared deviations in one pass, without the loss of digits
// from subtracting large sums. For 2, 4, 9 the mean goes 2, 3, 5 and the squares 0, 2, 26, so the
// variance is 26 / 2 = 13.
MeanSample Summarize(std::span<const double> values) {
  MeanSample sample;
  double squares = 0;
  for (double value : values) {
    ++sample.count;
    double step = value - sample.mean;
    sample.mean += step / static_cast<double>(sample.count);
    squares += step * (value - sample.mean);
  }
  if (sample.count >= 2) sample.variance = squares / static_cast<double>(sample.count - 1);
  return sample;
}

double WelchDegreesOfFreedom(const MeanSample& control, const MeanSample& group) {
  CheckSample(control);
  CheckSample(group);
  double c = control.variance / static_cast<double>(control.count);
  double g = group.variance / static_cast<double>(group.count);
  // Without any spread the formula is 0 / 0. The difference is then exact and no interval
  // depends on the degrees of freedom, so the pooled count stands in.
  if (c + g == 0) return static_cast<double>(control.count + group.count - 2);
  return (c + g) * (c + g) /
         (c * c / static_cast<double>(control.count - 1) +
          g * g / static_cast<double>(group.count - 1));
}

Difference WelchDifference(const MeanSample& control, const MeanSample& group, double confidence) {
  // Checked here because the path without spread returns before the confidence is used, and a bad
  // level should fail there too.
  Require(confidence > 0 && confidence < 1, "a confidence level lies between 0 and 1");
  double df = WelchDegreesOfFreedom(control, group);
  Difference result;
  result.control = control.mean;
  result.group = group.mean;
  result.difference = group.mean - control.mean;
  double error = std::sqrt(control.variance / static_cast<double>(control.count) +
                           group.variance / static_cast<double>(group.count));
  if (error == 0) {
    // Every value in each group is the same: the difference is known exactly.
    result.interval = {result.difference, result.difference};
    result.pValue = result.difference == 0 ? 1 : 0;
    return result;
  }
  double half = StudentTQuantile(0.5 + confidence / 2, df) * error;
  result.interval = {result.difference - half, result.difference + half};
  result.pValue = StudentTTwoSided(result.difference / error, df);
  return result;
}

Interval WilsonInterval(const ProportionSample& sample, double confidence) {
  // Must come before Proportion, which divides by the count.
  CheckSample(sample);
  return Wilson(Proportion(sample), static_cast<double>(sample.count), TwoSidedZ(confidence));
}

Difference NewcombeDifference(const ProportionSample& control, const ProportionSample& group,
                              double confidence) {
  CheckSample(control);
  CheckSample(group);
  Proportions p{Proportion(control), Proportion(group), static_cast<double>(control.count),
                static_cast<double>(group.count)};
  Difference result;
  result.control = p.control;
  result.group = p.group;
  result.difference = p.group - p.control;
  // Interval and p-value come from the same At, so they agree: the p-value is below 1 minus the
  // confidence when the interval excludes 0, up to rounding.
  result.interval = p.At(TwoSidedZ(confidence));
  result.pValue = ConsistentPValue(p);
  return result;
}

// Holm's step-down correction, returned in the order of the input. For 0.01, 0.04, 0.03 the sorted
// values are multiplied by 3, 2 and 1 to 0.03, 0.06 and 0.04, and the result is 0.03, 0.06, 0.06.
std::vector<double> HolmAdjusted(std::span<const double> pValues) {
  // Also keeps NaN out of the sort below, whose comparison would not be a valid order with it.
  for (double p : pValues) Require(p >= 0 && p <= 1, "a p-value lies between 0 and 1");
  std::vector<std::size_t> order(pValues.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return pValues[a] < pValues[b]; });
  std::vector<double> adjusted(pValues.size());
  double running = 0;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    double factor = static_cast<double>(order.size() - rank);
    // The running maximum keeps a larger p-value from being corrected to less than a smaller one,
    // and the cap keeps the product a probability.
    running = std::max(running, std::min(1.0, factor * pValues[order[rank]]));
    adjusted[order[rank]] = running;
  }
  return adjusted;
}

// Pearson's chi-square test of the player counts against the weights. For 60 and 40 players at
// equal weights 50 are expected in each, so the statistic is 100 / 50 twice, 4, with 1 degree of
// freedom and a p-value of about 0.046.
SampleRatio CheckSampleRatio(std::span<const std::int64_t> players,
                             std::span<const double> weights) {
  Require(players.size() == weights.size(), "the sample-ratio check needs a weight per group");
  Require(players.size() >= 2, "an experiment has at least two groups");
  double total = 0;
  double weightTotal = 0;
  for (std::size_t i = 0; i < players.size(); ++i) {
    Require(players[i] >= 0, "a group's player count is not below 0");
    Require(weights[i] > 0 && std::isfinite(weights[i]), "a group's weight is above 0");
    total += static_cast<double>(players[i]);
    weightTotal += weights[i];
  }
  Require(std::isfinite(weightTotal), "the groups' weights add up to a finite number");
  SampleRatio result;
  result.degreesOfFreedom = static_cast<double>(players.size() - 1);
  // Without players every expected count would be 0 and the division below 0 / 0, so the result is
  // returned with its statistic untouched.
  if (total == 0) return result;
  for (std::size_t i = 0; i < players.size(); ++i) {
    double expected = total * weights[i] / weightTotal;
    double deviation = static_cast<double>(players[i]) - expected;
    result.chiSquare += deviation * deviation / expected;
  }
  result.pValue = ChiSquareSurvival(result.chiSquare, result.degreesOfFreedom);
  result.mismatch = result.pValue < kSampleRatioThreshold;
  return result;
}

MetricResult CompareMeans(std::span<const MeanSample> groups) {
  return CompareGroups(groups, [](const MeanSample& control, const MeanSample& group) {
    return WelchDifference(control, group);
  });
}

// The minimum is judged by the players counted, not by successes, so a group in which nobody
// succeeded still gets a verdict once it is large enough.
MetricResult CompareProportions(std::span<const ProportionSample> groups) {
  return CompareGroups(groups, [](const ProportionSample& control, const ProportionSample& group) {
    return NewcombeDifference(control, group);
  });
}

}  // namespace makiru::tracker::experiments
