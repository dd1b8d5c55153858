#include "tracker/experiments/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace makiru::tracker_test {
namespace {

using namespace tracker::experiments;

// Reference values were worked out in Python with only its standard library, by methods unlike
// the continued fractions under test: closed forms where they exist, and for Student's t at
// fractional degrees Simpson's rule with 200,000 steps over the density
// exp(lgamma((df+1)/2) - lgamma(df/2)) / sqrt(df pi) (1 + s^2/df)^(-(df+1)/2) from 0 to |t|,
// with bisection on it (20,000 steps) for quantiles. Normal quantiles: statistics.NormalDist.

TEST(DistributionsTest, TheIncompleteBetaFunctionMeetsItsClosedForms) {
  for (double x : {0.0, 0.001, 0.2, 0.5, 0.77, 0.999, 1.0}) {
    EXPECT_NEAR(RegularizedIncompleteBeta(3.5, 1, x), std::pow(x, 3.5), 1e-14) << x;
    EXPECT_NEAR(RegularizedIncompleteBeta(1, 0.25, x), 1 - std::pow(1 - x, 0.25), 1e-14) << x;
    EXPECT_NEAR(RegularizedIncompleteBeta(2.5, 4, x) + RegularizedIncompleteBeta(4, 2.5, 1 - x), 1,
                1e-14)
        << x;
  }
  // Large parameters cost digits in the logarithms of the front factor (see the header).
  EXPECT_NEAR(RegularizedIncompleteBeta(40000, 40000, 0.5), 0.5, 1e-10);
}

TEST(DistributionsTest, StudentsTMatchesTheExactFormsForOneAndTwoDegrees) {
  for (double t : {-30.0, -2.0, -0.3, 0.0, 0.7, 4.0, 100.0}) {
    EXPECT_NEAR(StudentTCdf(t, 1), 0.5 + std::atan(t) / std::numbers::pi, 1e-14) << t;
    EXPECT_NEAR(StudentTCdf(t, 2), 0.5 + t / (2 * std::sqrt(2 + t * t)), 1e-14) << t;
  }
  for (double p : {0.001, 0.025, 0.3, 0.5, 0.9, 0.975}) {
    EXPECT_NEAR(StudentTQuantile(p, 1), std::tan(std::numbers::pi * (p - 0.5)),
                1e-12 * (1 + std::fabs(std::tan(std::numbers::pi * (p - 0.5)))))
        << p;
    EXPECT_NEAR(StudentTQuantile(p, 2), (2 * p - 1) / std::sqrt(2 * p * (1 - p)), 1e-12) << p;
  }
  // The table value for a 95% interval with one degree of freedom.
  EXPECT_NEAR(StudentTQuantile(0.975, 1), 12.706204736174698, 1e-10);
}

TEST(DistributionsTest, StudentsTAtFractionalDegreesMatchesQuadrature) {
  struct Case {
    double df;
    double quantile975;
  };
  for (const Case& c : std::initializer_list<Case>{{3.5, 2.94008863798254},
                                                   {8.882151728928788, 2.2667406809341237},
                                                   {17.776473516178488, 2.102817241569797},
                                                   {8062.750652092311, 1.9602582540124613}}) {
    EXPECT_NEAR(StudentTQuantile(0.975, c.df), c.quantile975, 1e-9) << c.df;
    EXPECT_NEAR(StudentTQuantile(0.025, c.df), -c.quantile975, 1e-9) << c.df;
    EXPECT_NEAR(StudentTTwoSided(c.quantile975, c.df), 0.05, 1e-10) << c.df;
  }
  EXPECT_NEAR(StudentTTwoSided(2.5, 3.5), 0.07569464380949631, 1e-10);
  EXPECT_NEAR(StudentTTwoSided(-2.5, 3.5), 0.07569464380949631, 1e-10);
  EXPECT_NEAR(StudentTTwoSided(6, 30) / 1.394276887611845e-06, 1, 1e-6);
  // Far in the tail the two-sided p-value keeps its digits instead of becoming 1 - 1.
  EXPECT_GT(StudentTTwoSided(60, 30), 0);
  EXPECT_LT(StudentTTwoSided(60, 30), 1e-30);
}

TEST(DistributionsTest, StudentsTForHugeSamplesMatchesFishersExpansion) {
  // Fisher's expansion of the t quantile in powers of 1/df around the normal quantile z,
  // z + (z^3 + z)/4df + (5z^5 + 16z^3 + 3z)/96df^2 + (3z^7 + 19z^5 + 17z^3 - 15z)/384df^3 +
  // (79z^9 + 776z^7 + 1482z^5 - 1920z^3 - 945z)/92160df^4, evaluated in Python; the terms left
  // out are below 1e-19 at these degrees of freedom. The tolerances are the accuracy the
  // header promises.
  struct Case {
    double df;
    double quantile975;
    double tolerance;
  };
  for (const Case& c : std::initializer_list<Case>{{1e5, 1.959987707534609, 1e-12},
                                                   {1e7, 1.9599642217672049, 1e-10},
                                                   {1e9, 1.9599639869123249, 1e-8}}) {
    EXPECT_NEAR(StudentTQuantile(0.975, c.df), c.quantile975, c.tolerance) << c.df;
  }
}

TEST(DistributionsTest, NormalQuantilesMatchPython) {
  EXPECT_NEAR(NormalQuantile(0.975), 1.9599639845400536, 1e-15);
  EXPECT_NEAR(NormalQuantile(0.3), -0.5244005127080407, 1e-15);
  EXPECT_NEAR(NormalQuantile(0.001), -3.090232306167813, 1e-14);
  EXPECT_NEAR(NormalQuantile(1e-10), -6.361340902404056, 1e-13);
  EXPECT_NEAR(NormalQuantile(1 - 1e-10), 6.361340902404056, 1e-6);  // 1 - 1e-10 is inexact
  EXPECT_EQ(NormalQuantile(0.5), 0);
}

TEST(DistributionsTest, ChiSquareSurvivalMatchesItsClosedForms) {
  // Even degrees: exp(-x/2) sum_{j < k/2} (x/2)^j / j!. Odd: erfc(sqrt(x/2)) +
  // sqrt(2x/pi) exp(-x/2) sum_{j=1}^{(k-1)/2} x^(j-1) / (1 3 5 ... (2j-1)). Evaluated in Python.
  struct Case {
    double x;
    double df;
    double survival;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1.6, 1, 0.20590321073206833},
           {3.841458820694124, 1, 0.05},
           {1.0833333333333333, 2, 0.5817778142098083},
           {25, 2, 3.726653172078671e-06},
           {4, 3, 0.26146412994911067},
           {20, 5, 0.0012497305630313755},
           {60, 41, 0.027940952432154165},
           {100, 100, 0.4811916845279567},
       }) {
    EXPECT_NEAR(ChiSquareSurvival(c.x, c.df) / c.survival, 1, 1e-9) << c.x << " " << c.df;
  }
  EXPECT_EQ(ChiSquareSurvival(0, 3), 1);
  EXPECT_NEAR(RegularizedUpperGamma(1, 7.5), std::exp(-7.5), 1e-15);
}

TEST(DistributionsTest, ArgumentsOutsideTheDomainAreRefused) {
  EXPECT_THROW(NormalQuantile(0), std::invalid_argument);
  EXPECT_THROW(NormalQuantile(1), std::invalid_argument);
  EXPECT_THROW(NormalQuantile(NAN), std::invalid_argument);
  EXPECT_THROW(StudentTQuantile(0.5, 0), std::invalid_argument);
  EXPECT_THROW(StudentTCdf(NAN, 3), std::invalid_argument);
  EXPECT_THROW(ChiSquareSurvival(1, -1), std::invalid_argument);
  EXPECT_THROW(RegularizedIncompleteBeta(1, 1, 1.5), std::invalid_argument);
  EXPECT_THROW(RegularizedUpperGamma(0, 1), std::invalid_argument);
}

}  // namespace
}  // namespace makiru::tracker_test
