/*
 * Checks the easing curves as plain functions from a time between 0 and 1 to a progress, without
 * an engine. A table compares single points with known values, and loops check the ends and the
 * overshoot of whole curves. The flash curves have tests of their own, because their two extra
 * numbers, the count of flashes and the period, decide where they end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace makiru {
namespace {

struct EasePoint {
  Ease ease;
  float t;
  float expected;
};

class EaseCurve : public ::testing::TestWithParam<EasePoint> {};

// The curve's name and time are added to the message because all points share this one check.
TEST_P(EaseCurve, HasTheTextbookValue) {
  const EasePoint& p = GetParam();
  EXPECT_NEAR(EvaluateEase(p.ease, p.t), p.expected, 1e-5f) << EaseName(p.ease) << " at " << p.t;
}

// Values follow from the formulas: InExpo at 0.5 is 2^-5 = 0.03125, and InOutExpo at 0.25 is half
// of that. InOutBack scales the overshoot by 1.525, to 2.59491, so at 0.25 it gives 0.125 *
// (3.59491 * 0.5 - 2.59491) = -0.09968.
INSTANTIATE_TEST_SUITE_P(
    MidPoints, EaseCurve,
    ::testing::Values(
        EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        EasePoint{Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        EasePoint{Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        EasePoint{Ease::InQuad, 0.5f, 0.25f}, EasePoint{Ease::OutQuad, 0.5f, 0.75f},
        EasePoint{Ease::InOutQuad, 0.25f, 0.125f}, EasePoint{Ease::InOutQuad, 0.75f, 0.875f},
        EasePoint{Ease::InCubic, 0.5f, 0.125f}, EasePoint{Ease::OutCubic, 0.5f, 0.875f},
        EasePoint{Ease::InOutCubic, 0.25f, 0.0625f}, EasePoint{Ease::InOutCubic, 0.75f, 0.9375f},
        EasePoint{Ease::InExpo, 0.5f, 0.03125f}, EasePoint{Ease::OutExpo, 0.5f, 0.96875f},
        EasePoint{Ease::InOutExpo, 0.25f, 0.015625f}, EasePoint{Ease::InOutExpo, 0.75f, 0.984375f},
        // t²((s+1)t - s) with s = 1.70158
        EasePoint{Ease::InBack, 0.5f, -0.0876975f}, EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
        EasePoint{Ease::InOutBack, 0.25f, -0.0996818f}, EasePoint{Ease::InOutBack, 0.5f, 0.5f}));

TEST(Ease, EveryCurveButTheFlashesRunsFromZeroToOne) {
  for (Ease e :
       {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
        Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InExpo,
        Ease::OutExpo, Ease::InOutExpo, Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
    // The tolerance is tight on purpose: the bare exponential formula gives 2^-10, about 0.001, at
    // time 0 and would fail, so those curves have to meet their ends exactly.
    EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-6f) << EaseName(e);
    EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6f) << EaseName(e);
  }
}

TEST(Ease, TheBackCurvesSwingAboutTenPercentPastTheEnds) {
  // Starting from the opposite ends lets the first sample replace each bound. The extremes lie
  // inside the range, so the curve is sampled in 1000 steps.
  float lowest = 1, highest = 0;
  for (int i = 0; i <= 1000; ++i) {
    lowest = std::min(lowest, EvaluateEase(Ease::InBack, i / 1000.0f));
    highest = std::max(highest, EvaluateEase(Ease::OutBack, i / 1000.0f));
  }
  EXPECT_NEAR(lowest, -0.1f, 0.002f);
  EXPECT_NEAR(highest, 1.1f, 0.002f);
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.5f, 3.0f), EvaluateEase(Ease::InBack, 0.5f))
      << "a larger overshoot swings further";
}

TEST(Ease, TheDefaultIsOutQuad) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(FlashEase, FlashesBetweenTheEndsTheGivenNumberOfTimes) {
  // Two flashes: to the end and back, each in half the time.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.25f, 2, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 2, 0), 1.0f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.75f, 2, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 2, 0), 0.0f, 1e-6f) << "even: ends at the start";
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 3, 0), 1.0f, 1e-6f) << "odd: ends at the end";
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.4f, 1, 0), 0.4f, 1e-6f) << "one flash is linear";
  // The default overshoot (1.70158) stops part-way back.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f), 1 - 0.70158f, 1e-4f);
}

TEST(FlashEase, ThePeriodSettlesTheFlashesOnOneEnd) {
  // With a period of 0, four flashes would give 0 here, as an even count ends at the start. A
  // period of 1 lifts the returns in step with time, to 0.5 at half time and 1 at the end. A
  // period of -1 lowers the peaks instead, so the one at 0.25 reaches 0.75.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 4, 1), 1.0f, 1e-6f) << "positive: on the end";
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.25f, 4, -1), 0.75f, 1e-6f)
      << "negative: the peaks come down";
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 4, 1), 0.5f, 1e-6f)
      << "positive: the returns stay higher";
}

TEST(FlashEase, TheInAndOutFlashesEaseEachHalfFlash) {
  EXPECT_NEAR(EvaluateEase(Ease::InFlash, 0.25f, 2, 0), 0.25f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::OutFlash, 0.25f, 2, 0), 0.75f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::InOutFlash, 0.125f, 2, 0), 0.125f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::InOutFlash, 0.5f, 2, 0), 1.0f, 1e-6f);
  // Halfway through the second flash. Easing out has covered 0.75 of that leg, and the leg runs
  // from 1 back to 0, so 0.25 is left.
  EXPECT_NEAR(EvaluateEase(Ease::OutFlash, 0.75f, 2, 0), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace makiru
