#include "tracker/experiments/Statistics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace makiru::tracker_test {
namespace {

using namespace tracker::experiments;

// Reference values were worked out in Python with only its standard library: statistics.mean
// and statistics.variance for the samples, statistics.NormalDist for z, the textbook formulas
// written out afresh, and t-distribution values by Simpson quadrature of the t density (see
// DistributionsTest). Published figures are checked too, at the digits they were printed with.

TEST(StatisticsTest, WelchsComparisonOfRsSleepData) {
  // R's datasets::sleep, the two drugs' extra hours; t.test(extra ~ group, data = sleep) prints
  // t = -1.8608, df = 17.776, p-value = 0.07939, 95 percent confidence interval -3.3654832
  // 0.2054832 (group 1 minus group 2; here the second drug is the group).
  std::vector<double> first = {0.7, -1.6, -0.2, -1.2, -0.1, 3.4, 3.7, 0.8, 0.0, 2.0};
  std::vector<double> second = {1.9, 0.8, 1.1, 0.1, -0.1, 4.4, 5.5, 1.6, 4.6, 3.4};
  MeanSample control = Summarize(first);
  MeanSample group = Summarize(second);
  EXPECT_EQ(control.count, 10);
  EXPECT_NEAR(control.mean, 0.75, 1e-15);
  EXPECT_NEAR(control.variance, 3.2005555555555554, 1e-14);
  Difference d = WelchDifference(control, group);
  EXPECT_NEAR(d.difference, 1.58, 1e-14);
  EXPECT_NEAR(WelchDegreesOfFreedom(control, group), 17.776473516178488, 1e-12);
  EXPECT_NEAR(d.interval.low, -0.2054832307117065, 1e-9);
  EXPECT_NEAR(d.interval.high, 3.365483230711707, 1e-9);
  EXPECT_NEAR(d.pValue, 0.07939414018735846, 1e-9);
  EXPECT_NEAR(d.interval.low, -0.2054832, 5e-8);
  EXPECT_NEAR(d.pValue, 0.07939, 5e-6);
}

TEST(StatisticsTest, WelchsComparisonOfUnequalSamplesAndOfSummaries) {
  struct Case {
    MeanSample control;
    MeanSample group;
    double df;
    double low;
    double high;
    double p;
  };
  for (const Case& c : std::initializer_list<Case>{
           // [12.1, 14.3, 11.8, 15.2, 13.9] against [16.4, 15.1, 17.9, 14.2, 18.3, 16.8, 15.5].
           {Summarize(std::vector<double>{12.1, 14.3, 11.8, 15.2, 13.9}),
            Summarize(std::vector<double>{16.4, 15.1, 17.9, 14.2, 18.3, 16.8, 15.5}),
            8.882151728928788, 0.8997942328886661, 4.808777195682758, 0.009245443119308638},
           // Summaries of thousands of players, as a store's query gives them.
           {{4000, 3.20, 4.41},
            {4100, 3.31, 5.29},
            8062.750652092311,
            0.014112631472172205,
            0.20588736852782755,
            0.024554173534914514},
       }) {
    Difference d = WelchDifference(c.control, c.group);
    EXPECT_NEAR(WelchDegreesOfFreedom(c.control, c.group), c.df, 1e-9);
    EXPECT_NEAR(d.interval.low, c.low, 1e-9);
    EXPECT_NEAR(d.interval.high, c.high, 1e-9);
    EXPECT_NEAR(d.pValue, c.p, 1e-9);
  }
}

TEST(StatisticsTest, WelchWithoutAnySpreadKnowsTheDifferenceExactly) {
  Difference same = WelchDifference({40, 2, 0}, {30, 2, 0});
  EXPECT_EQ(same.pValue, 1);
  EXPECT_EQ(same.interval.low, 0);
  Difference apart = WelchDifference({40, 2, 0}, {30, 3, 0});
  EXPECT_EQ(apart.pValue, 0);
  EXPECT_EQ(apart.interval.low, 1);
  EXPECT_EQ(apart.interval.high, 1);
  // One side without spread: the other side's count - 1 degrees of freedom.
  EXPECT_DOUBLE_EQ(WelchDegreesOfFreedom({40, 2, 0}, {30, 3, 1.5}), 29);
  EXPECT_THROW(WelchDifference({1, 2, 0}, {30, 3, 1}), std::invalid_argument);
  EXPECT_THROW(WelchDifference({30, 2, -1}, {30, 3, 1}), std::invalid_argument);
}

TEST(StatisticsTest, WilsonIntervalsOfNewcombesExamples) {
  // Newcombe (1998), "Two-sided confidence intervals for the single proportion", method 3:
  // 81/263 0.2553 to 0.3662, 15/148 0.0624 to 0.1605, 0/20 0 to 0.1611, 1/29 0.0061 to 0.1718.
  struct Case {
    ProportionSample sample;
    double low;
    double high;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{263, 81}, 0.2552885198782743, 0.3662095769828001},
           {{148, 15}, 0.06238639953073629, 0.160487241723308},
           {{20, 0}, 0.0, 0.1611251580528193},
           {{29, 1}, 0.006113214292762653, 0.17175521879320282},
           {{29, 29}, 0.8830302015002593, 1.0},
       }) {
    Interval interval = WilsonInterval(c.sample);
    EXPECT_NEAR(interval.low, c.low, 1e-12) << c.sample.successes << "/" << c.sample.count;
    EXPECT_NEAR(interval.high, c.high, 1e-12) << c.sample.successes << "/" << c.sample.count;
  }
  EXPECT_THROW(WilsonInterval({0, 0}), std::invalid_argument);
  EXPECT_THROW(WilsonInterval({10, 11}), std::invalid_argument);
}

TEST(StatisticsTest, NewcombesHybridScoreIntervalOfHisExamples) {
  // Newcombe (1998), "Interval estimation for the difference between independent proportions",
  // method 10, examples (a) to (e), printed to four places: 56/70 - 48/80 0.0524 to 0.3339
  // (0.33387), 9/10 - 3/10 0.1705 to 0.8090, 6/7 - 2/7 0.0582 to 0.8062, 5/56 - 0/29 -0.0381
  // to 0.1926, 0/10 - 0/20 -0.1611 to 0.2775. The first sample is the group here. The p-value
  // is the one consistent with the interval, found in Python by bisection on log(alpha) for the
  // alpha at which the 1 - alpha interval touches 0.
  struct Case {
    ProportionSample group;
    ProportionSample control;
    double low;
    double high;
    double p;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{70, 56}, {80, 48}, 0.05243147240236498, 0.3338726540369059, 0.008133140358606817},
           {{10, 9}, {10, 3}, 0.17052272393450313, 0.809017973535488, 0.004963401417510256},
           {{7, 6}, {7, 2}, 0.058227927482312425, 0.8062496375242277, 0.02662505754786545},
           {{56, 5}, {29, 0}, -0.03813714790353685, 0.19256001385511157, 0.11755573067257453},
           {{10, 0}, {20, 0}, -0.1611251580528193, 0.27753279986288915, 1.0},
           {{410, 151}, {400, 120}, 0.0033008104471330263, 0.1324086322731129, 0.03944039155752346},
           {{20, 0}, {10, 10}, -1.0, -0.6790860371419148, 4.507819558742594e-09},
       }) {
    Difference d = NewcombeDifference(c.control, c.group);
    std::string name = std::to_string(c.group.successes) + "/" + std::to_string(c.group.count) +
                       " - " + std::to_string(c.control.successes) + "/" +
                       std::to_string(c.control.count);
    EXPECT_NEAR(d.interval.low, c.low, 1e-12) << name;
    EXPECT_NEAR(d.interval.high, c.high, 1e-12) << name;
    EXPECT_NEAR(d.pValue / c.p, 1, 1e-8) << name;
    // At its own p-value the interval just reaches 0.
    if (c.p < 1) {
      Interval edge = NewcombeDifference(c.control, c.group, 1 - d.pValue).interval;
      EXPECT_NEAR(d.difference > 0 ? edge.low : edge.high, 0, 1e-9) << name;
    }
  }
  Difference a = NewcombeDifference({80, 48}, {70, 56});
  EXPECT_NEAR(a.difference, 0.2, 1e-15);
  EXPECT_NEAR(a.interval.low, 0.0524, 5e-5);
  EXPECT_NEAR(a.interval.high, 0.3339, 5e-5);
}

TEST(StatisticsTest, HolmsCorrectionStepsDownAndStaysInOrder) {
  // By hand: sorted 0.005 0.01 0.03 0.04 times 4 3 2 1 gives 0.02 0.03 0.06 0.04, made
  // monotone 0.02 0.03 0.06 0.06; R's p.adjust(c(0.01, 0.04, 0.03, 0.005), "holm") agrees.
  std::vector<double> p = {0.01, 0.04, 0.03, 0.005};
  std::vector<double> adjusted = HolmAdjusted(p);
  ASSERT_EQ(adjusted.size(), 4u);
  EXPECT_NEAR(adjusted[0], 0.03, 1e-15);
  EXPECT_NEAR(adjusted[1], 0.06, 1e-15);
  EXPECT_NEAR(adjusted[2], 0.06, 1e-15);
  EXPECT_NEAR(adjusted[3], 0.02, 1e-15);
  EXPECT_EQ(HolmAdjusted(std::vector<double>{0.6, 0.2}), (std::vector<double>{0.6, 0.4}));
  EXPECT_EQ(HolmAdjusted(std::vector<double>{0.7, 0.9}), (std::vector<double>{1, 1}));
  EXPECT_TRUE(HolmAdjusted(std::vector<double>{}).empty());
  EXPECT_THROW(HolmAdjusted(std::vector<double>{0.1, 1.5}), std::invalid_argument);
}

TEST(StatisticsTest, TheSampleRatioCheckFlagsASplitUnlikeTheWeights) {
  // Chi-square by hand from expected = total * weight share; p from the closed forms in
  // DistributionsTest (df 2: exp(-x/2)).
  struct Case {
    std::vector<std::int64_t> players;
    std::vector<double> weights;
    double chiSquare;
    double p;
    bool mismatch;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{5050, 2980, 1970}, {50, 30, 20}, 1.0833333333333333, 0.5817778142098083, false},
           {{5200, 2900, 1900}, {50, 30, 20}, 16.333333333333336, 0.00028396298390325614, true},
           {{5250, 2850, 1900}, {5, 3, 2}, 25, 3.726653172078671e-06, true},
           {{520, 480}, {1, 1}, 1.6, 0.20590321073206833, false},
           // Just on the safe side of p = 0.001.
           {{1000, 1100, 1000, 900, 1000, 1000},
            {1, 1, 1, 1, 1, 1},
            20,
            0.0012497305630313755,
            false},
       }) {
    SampleRatio check = CheckSampleRatio(c.players, c.weights);
    EXPECT_NEAR(check.chiSquare, c.chiSquare, 1e-9) << c.players[0];
    EXPECT_DOUBLE_EQ(check.degreesOfFreedom, static_cast<double>(c.players.size() - 1));
    EXPECT_NEAR(check.pValue / c.p, 1, 1e-9) << c.players[0];
    EXPECT_EQ(check.mismatch, c.mismatch) << c.players[0];
  }
  SampleRatio empty = CheckSampleRatio(std::vector<std::int64_t>{0, 0}, std::vector<double>{1, 1});
  EXPECT_EQ(empty.pValue, 1);
  EXPECT_FALSE(empty.mismatch);
  EXPECT_THROW(CheckSampleRatio(std::vector<std::int64_t>{1, 2}, std::vector<double>{1}),
               std::invalid_argument);
  EXPECT_THROW(CheckSampleRatio(std::vector<std::int64_t>{1, 2}, std::vector<double>{1, 0}),
               std::invalid_argument);
}

TEST(StatisticsTest, AMetricHasNoVerdictWhileAnyGroupHasTooFewPlayers) {
  std::vector<ProportionSample> few = {{400, 120}, {29, 20}, {410, 151}};
  EXPECT_FALSE(CompareProportions(few).enoughPlayers);
  EXPECT_TRUE(CompareProportions(few).groups.empty());
  std::vector<ProportionSample> none = {{0, 0}, {400, 120}};
  EXPECT_FALSE(CompareProportions(none).enoughPlayers);
  std::vector<MeanSample> fewMeans = {{30, 1, 1}, {kMinimumPlayers - 1, 2, 1}};
  EXPECT_FALSE(CompareMeans(fewMeans).enoughPlayers);
  std::vector<MeanSample> enough = {{30, 1, 1}, {kMinimumPlayers, 2, 1}};
  EXPECT_TRUE(CompareMeans(enough).enoughPlayers);
  EXPECT_THROW(CompareMeans(std::vector<MeanSample>{{30, 1, 1}}), std::invalid_argument);
}

TEST(StatisticsTest, VerdictsFollowHolmsCorrectedPValues) {
  // Group 1's p-value, 0.0394 (as in the table above), is below 0.05 on its own; group 2 is far
  // ahead and group 3 is the control again. Holm multiplies the second smallest of three by 2,
  // 0.0789, so group 1 shows no difference once the three comparisons are corrected.
  std::vector<ProportionSample> groups = {{400, 120}, {410, 151}, {400, 200}, {400, 120}};
  MetricResult result = CompareProportions(groups);
  ASSERT_TRUE(result.enoughPlayers);
  ASSERT_EQ(result.groups.size(), 3u);
  EXPECT_NEAR(result.groups[0].difference.pValue, 0.03944039155752346, 1e-9);
  EXPECT_NEAR(result.groups[0].adjustedPValue, 2 * 0.03944039155752346, 1e-9);
  EXPECT_EQ(result.groups[0].outcome, Outcome::kNoDifference);
  EXPECT_EQ(result.groups[1].outcome, Outcome::kHigher);
  EXPECT_EQ(result.groups[2].outcome, Outcome::kNoDifference);
  EXPECT_EQ(result.groups[2].adjustedPValue, 1);

  // With only the one comparison the same difference is a verdict, and a drop reads as lower.
  std::vector<ProportionSample> two = {{410, 151}, {400, 120}};
  MetricResult lower = CompareProportions(two);
  EXPECT_NEAR(lower.groups[0].adjustedPValue, 0.03944039155752346, 1e-9);
  EXPECT_EQ(lower.groups[0].outcome, Outcome::kLower);

  std::vector<MeanSample> means = {{4000, 3.20, 4.41}, {4100, 3.31, 5.29}};
  MetricResult higher = CompareMeans(means);
  EXPECT_NEAR(higher.groups[0].adjustedPValue, 0.024554173534914514, 1e-9);
  EXPECT_EQ(higher.groups[0].outcome, Outcome::kHigher);
}

}  // namespace
}  // namespace makiru::tracker_test
