/*
 * Tests the frame rate sampler in two layers: the static filter and deviation functions on plain
 * numbers, then whole samplings driven by engine frames. TakeSample starts a routine that collects
 * readings into Snapshots, drops the outliers and passes the mean of the rest to the callback. The
 * fixture's callback appends to reports, which is also what tells RunUntilReported to stop.
 */
#include "backend/ZelTqFpsSampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"

namespace makiru {
namespace {

double Identity(float value) {
  return value;
}

// The limits are the mean plus and minus one deviation, both included. For {10, 20} the mean is 15
// and the deviation 5, so both values sit on a limit and stay. For {30, 58, 62, 60, 90} the mean
// is 60 and the deviation about 19, so only values from about 41 to 79 stay.
TEST(ZelTqFpsSamplerFilter, KeepsTheValuesWithinOneStandardDeviation) {
  struct Case {
    const char* name;
    std::vector<float> readings;
    std::vector<float> kept;
  };
  const std::vector<Case> cases{
      {"one slow frame among fast ones", {60, 60, 60, 30}, {60, 60, 60}},
      {"all equal: no spread, all stay", {45, 45, 45}, {45, 45, 45}},
      {"values exactly at the limit stay", {10, 20}, {10, 20}},
      {"both tails go, the order stays", {30, 58, 62, 60, 90}, {58, 62, 60}},
      {"one reading stays", {17}, {17}},
      {"nothing in, nothing out", {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZelTqFpsSampler::SkipOutliers(c.readings, 1.0, Identity), c.kept) << c.name;
}

TEST(ZelTqFpsSamplerFilter, StandardDeviationIsThePopulationOne) {
  // The mean is 52.5 and the squared distances add up to 675; divided by 4 that is 168.75, whose
  // root is 12.99. Dividing by 3, as for a sample, would give 15.
  EXPECT_NEAR(ZelTqFpsSampler::StandardDeviation(std::vector<float>{60, 60, 60, 30}, Identity),
              12.99, 0.01);
  EXPECT_EQ(ZelTqFpsSampler::StandardDeviation(std::vector<float>{}, Identity), 0);
  EXPECT_EQ(ZelTqFpsSampler::StandardDeviation(std::vector<float>{5, 5}, Identity), 0);
  // Any selector: twice the numbers, twice the spread.
  EXPECT_NEAR(
      ZelTqFpsSampler::StandardDeviation(std::vector<int>{1, 3}, [](int v) { return 2.0 * v; }),
      2.0, 1e-12);
}

class ZelTqFpsSamplerRun : public ::testing::Test {
 protected:
  // Runs frames of the given lengths until the sampler has called back, at most `limit`.
  void RunUntilReported(double frameSeconds, int limit = 10000) {
    // The limit lets a sampling that does not report end in a failed expectation and not in an
    // endless loop.
    for (int i = 0; i < limit && reports.empty(); ++i) engine.Step(frameSeconds);
  }
  std::function<void(float)> Record() {
    return [this](float average) { reports.push_back(average); };
  }

  // Declared before the sampler, so the engine is built first and destroyed after it.
  Engine engine;
  ZelTqFpsSampler sampler;
  std::vector<float> reports;
};

TEST_F(ZelTqFpsSamplerRun, ReadsTheFrameRateAtTheGivenRateAndReportsOnce) {
  sampler.TakeSample(30, 15, Record());
  RunUntilReported(1.0 / 40);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FLOAT_EQ(reports[0], 40);
  EXPECT_EQ(sampler.Snapshots().size(), 30u);
  // 30 readings at 15 a second take 2 s, and a little more where a wait ends inside a frame.
  EXPECT_GE(engine.Time().RealtimeSinceStartup(), 2.0);
  // Each of the 30 waits can overshoot by up to one frame of 1/40 s, which allows 0.75 s on top.
  EXPECT_LE(engine.Time().RealtimeSinceStartup(), 2.0 + 30 / 40.0);
  engine.Advance(5, 1.0 / 40);
  EXPECT_EQ(reports.size(), 1u) << "the callback runs exactly once";
}

TEST_F(ZelTqFpsSamplerRun, ASlowFrameIsLeftOutOfTheMean) {
  // At 1000 readings a second every frame gives one reading of its own length.
  sampler.TakeSample(4, 1000, Record());
  // The slow frame is fifth yet gives the fourth and last reading, so one of the fast frames
  // before it leaves none. The readings are 60, 60, 60 and 30; 30 lies outside 52.5 ± 12.99 and
  // drops out of the mean.
  for (double frame : {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 30, 1.0 / 60})
    if (reports.empty()) engine.Step(frame);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FLOAT_EQ(reports[0], 60);
  ASSERT_EQ(sampler.Snapshots().size(), 4u);
  EXPECT_NEAR(sampler.Snapshots().back(), 30, 0.01) << sampler.Snapshots().back();
}

TEST_F(ZelTqFpsSamplerRun, TheTimeScaleDoesNotSlowTheSampling) {
  engine.Time().SetTimeScale(0);
  sampler.TakeSample(10, 10, Record());
  // Ten waits of 0.1 s, each overshooting by at most one 0.04 s frame, need up to 1.4 s; 40 frames
  // give 1.6 s. With a time scale of 0, waits on scaled time would not end.
  RunUntilReported(1.0 / 25, 40);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FLOAT_EQ(reports[0], 25) << "the unscaled frame time is read";
}

TEST_F(ZelTqFpsSamplerRun, ASampleCountOfZeroReportsZero) {
  sampler.TakeSample(0, 15, Record());
  RunUntilReported(1.0 / 30, 5);
  ASSERT_EQ(reports.size(), 1u);
  // With no readings there is nothing to divide by, and the mean must come out as 0.
  EXPECT_EQ(reports[0], 0);
}

TEST_F(ZelTqFpsSamplerRun, ASecondSamplingWhileOneRunsIsRefusedButEmptiesTheReadings) {
  sampler.TakeSample(10, 10, Record());
  engine.Advance(0.5, 1.0 / 20);
  const std::size_t before = sampler.Snapshots().size();
  ASSERT_GT(before, 0u);
  std::vector<float> second;
  // The refused call still clears the shared readings. Since ten are present at the end, the first
  // routine must go by the size of that list and not by a count of its own.
  sampler.TakeSample(10, 10, [&](float average) { second.push_back(average); });
  EXPECT_TRUE(sampler.Snapshots().empty());
  engine.Advance(3, 1.0 / 20);
  ASSERT_EQ(reports.size(), 1u) << "the sampling under way finishes";
  EXPECT_FLOAT_EQ(reports[0], 20);
  EXPECT_TRUE(second.empty()) << "the second routine was refused";
  EXPECT_EQ(sampler.Snapshots().size(), 10u) << "ten readings taken after the second call";
}

TEST_F(ZelTqFpsSamplerRun, ASamplerThatIsGoneIsNeverCalledBack) {
  {
    ZelTqFpsSampler shortLived;
    shortLived.TakeSample(5, 10, Record());
    // Five readings at 10 a second need half a second, so the sampler is destroyed in the middle
    // of its run.
    engine.Advance(0.2, 1.0 / 30);
  }
  engine.Advance(2, 1.0 / 30);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace makiru
