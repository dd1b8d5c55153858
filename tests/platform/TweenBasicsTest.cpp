/*
 * Checks the everyday behaviour of tweens: start values, easing, delays, loops, callbacks,
 * pausing, killing and time scale. A test starts tweens on the fixture's value or on its own
 * variables, runs engine frames, and compares the values and the log that the callbacks fill.
 * Nothing moves between frames, though completing, restarting, or playing from a start value
 * writes at once. Within a frame, normal tweens move between Update and LateUpdate, and late ones
 * after LateUpdate. Times are mostly multiples of an eighth of a second, which add up without
 * rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TweenTestSupport.h"
#include "platform/Console.h"

namespace makiru::tween_test {
namespace {

// How the tween engine is used: a tween from the value's current state to an end value,
// moved on by the frames of the engine, calling back as it goes and gone once complete.
TEST_F(TweenTest, HelloTween) {
  value = 2;
  Tween tween = FloatTo(10, 1.0f).SetEase(Ease::Linear).OnComplete(Note("done"));
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(value, 2) << "nothing moves before the engine runs a frame";

  Run(0.5);
  // Half of the way from 2 to 10 is 2 + 8 * 0.5 = 6.
  EXPECT_FLOAT_EQ(value, 6);
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);

  Run(0.5);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(log, Log{"done"});
  EXPECT_FALSE(tween) << "a completed tween kills itself, and its handle goes stale";
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0u);
}

TEST_F(TweenTest, UsesTheDefaultEaseUnlessToldOtherwise) {
  FloatTo(1, 1.0f);
  Run(0.5);
  // The default curve slows towards its end: at half time it has covered 1 - 0.5² = 0.75 of the
  // way.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, FrameTimesThatAddUpToTheDurationComplete) {
  FloatTo(1, 1.0f).SetEase(Ease::Linear).OnComplete(Note("done"));
  Run(1.0, 0.1);  // ten steps of 0.1 s fall short of 1 s by a rounding error
  EXPECT_EQ(log, Log{"done"});
  EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, ReadsItsStartValueWhenItStartsAfterTheDelay) {
  Tween tween = FloatTo(10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start"));
  Run(0.25);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(log.empty());
  value = 4;  // changed during the delay: the tween starts from here
  // The delay ends exactly here. The tween starts, reads 4 and writes it back unchanged, as no
  // time has passed since the delay.
  Run(0.25);
  EXPECT_EQ(log, Log{"start"});
  EXPECT_EQ(value, 4);
  Run(0.5);
  // Half of the way from 4 to 10, not from the 0 the value had when the tween was made.
  EXPECT_FLOAT_EQ(value, 7);
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f) << "the delay is not part of the elapsed time";
}

TEST_F(TweenTest, CallbacksRunInTheirOrder) {
  FloatTo(1, 0.25f)
      .SetLoops(2)
      .OnStart(Note("start"))
      .OnUpdate(Note("update"))
      .OnStepComplete(Note("step"))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Run(0.5);
  // Each loop of 0.25 s takes two frames, so two updates come before each step. The last step
  // comes before complete, and kill closes the list because a completed tween is removed.
  EXPECT_EQ(log, (Log{"start", "update", "update", "step", "update", "update", "step", "complete",
                      "kill"}));
}

// One way of looping and the value expected from a linear tween from 1 to 3 that takes a second
// per loop. A loop count of -1 means without end, and at is the time run, in seconds, before the
// value is read.
struct LoopCase {
  LoopType type;
  int loops;
  double at;
  float expected;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PlayAccordingToTheirType) {
  const LoopCase& c = GetParam();
  value = 1;
  FloatTo(3, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
  Run(c.at);
  EXPECT_FLOAT_EQ(value, c.expected);
}

// The whole part of the time is the number of loops done, the rest is the place in the current
// one. Yoyo at 1.25 is a quarter into its way back: 3 - 2 * 0.25 = 2.5. Incremental at 1.5 is
// halfway from 3 to 5, so 4, and after three loops it rests at 1 + 3 * 2 = 7. The endless yoyo at
// 101.25 has done an odd number of loops, so it is on its way back too.
INSTANTIATE_TEST_SUITE_P(
    Types, TweenLoops,
    ::testing::Values(LoopCase{LoopType::Restart, 3, 1.5, 2.0f},  // second loop, from the start
                      LoopCase{LoopType::Restart, 3, 3.5, 3.0f},  // done, at the end
                      LoopCase{LoopType::Yoyo, 3, 1.25, 2.5f},    // on the way back
                      LoopCase{LoopType::Yoyo, 2, 5.0, 1.0f},     // there and back: the start
                      LoopCase{LoopType::Yoyo, 3, 5.0, 3.0f},
                      LoopCase{LoopType::Incremental, 3, 1.5, 4.0f},  // carries on from 3
                      LoopCase{LoopType::Incremental, 3, 9.0, 7.0f},
                      LoopCase{LoopType::Restart, -1, 100.25, 1.5f},
                      LoopCase{LoopType::Yoyo, -1, 101.25, 2.5f}));

TEST_F(TweenTest, ALongFrameCompletesEveryLoopItCrosses) {
  int steps = 0;
  FloatTo(1, 0.1f).SetLoops(5).OnStepComplete([&] { ++steps; }).OnComplete(Note("done"));
  // One frame of 0.35 s crosses the ends at 0.1, 0.2 and 0.3 s, and each is reported.
  engine.Step(0.35);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(log.empty());
  // Far more time than is left, but only the two remaining loops are counted.
  engine.Step(10);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(log, Log{"done"});
}

TEST_F(TweenTest, AnEndlessTweenNeverCompletes) {
  Tween tween = FloatTo(1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("complete"));
  Run(50);
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
  // 50 s at 0.5 s a loop.
  EXPECT_EQ(tween.CompletedLoops(), 100);
  tween.Complete();
  EXPECT_TRUE(tween.IsPlaying()) << "an endless tween has no end to complete to";
  // Asking for completion does not keep an endless tween alive: it is killed, but no complete is
  // called.
  tween.Kill(true);
  EXPECT_FALSE(tween);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, ATweenOfNoLengthCompletesAtItsFirstUpdate) {
  FloatTo(5, 0).OnComplete(Note("done"));
  int steps = 0;
  // With no length, any frame time would hold infinitely many loops, so the count per update has
  // to be limited or the update would never return.
  Tween endless = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0).SetLoops(-1);
  endless.OnStepComplete([&] { ++steps; });
  Run(0.5);  // four frames
  EXPECT_EQ(value, 5);
  EXPECT_EQ(log, Log{"done"});
  EXPECT_EQ(steps, 4) << "an endless tween of no length completes one loop per update";
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  float other = 0;
  Tween stopped = FloatTo(8, 1.0f).SetEase(Ease::Linear).OnComplete(Note("a.complete"));
  stopped.OnKill(Note("a.kill"));
  Tween completed = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 8.0f, 1.0f)
                        .SetLoops(2, LoopType::Restart)
                        .OnComplete(Note("b.complete"))
                        .OnKill(Note("b.kill"));
  Run(0.25);
  stopped.Kill();
  completed.Kill(true);
  // The first tween stays where a quarter of a second took it, 8 * 0.25 = 2, and its complete is
  // not called. The second skips the rest of both loops.
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(other, 8);
  EXPECT_EQ(log, (Log{"a.kill", "b.complete", "b.kill"}));
  EXPECT_FALSE(stopped);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithCompleteOfATweenStillInItsDelayStartsAndEndsIt) {
  value = 3;
  // The start callback still runs, and before complete, so code that prepares something at the
  // start can rely on it even when the delay is cut short.
  FloatTo(8, 1.0f).SetDelay(5).OnStart(Note("start")).OnComplete(Note("complete")).Kill(true);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(log, (Log{"start", "complete"}));
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenStaysAtItsEnd) {
  Tween tween = FloatTo(4, 1.0f).SetAutoKill(false).OnKill(Note("kill"));
  // Completing by hand writes the end value at once, without waiting for a frame.
  tween.Complete();
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());
  tween.Restart();
  EXPECT_EQ(value, 0) << "restarting goes back to the start value";
  Run(0.5);
  EXPECT_GT(value, 0);
  EXPECT_LT(value, 4);
  tween.Kill();
  // Completion did not call kill, since the tween stayed alive. Only the explicit kill did.
  EXPECT_EQ(log, Log{"kill"});
}

TEST_F(TweenTest, PausedTweensKeepTheirPlace) {
  Tween tween = FloatTo(1, 1.0f).SetEase(Ease::Linear);
  Run(0.25);
  tween.Pause();
  // Longer than the 0.75 s the tween has left, so it would have completed had it not been paused.
  Run(1);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_TRUE(tween.IsActive());
  tween.Play();
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
  std::vector<float> written;
  Tweens::To([] { return 0.0f; }, [&](float v) { written.push_back(v); }, 10.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetSnapping();
  // Sixteen frames of 0.0625 s, each writing once. Each moves the unrounded value by 0.625.
  Run(1, 0.0625);
  ASSERT_EQ(written.size(), 16u);
  for (float v : written) EXPECT_EQ(v, std::round(v));
  EXPECT_EQ(written[0], 1) << "0.625 rounds up";
  EXPECT_EQ(written.back(), 10);
}

TEST_F(TweenTest, ARelativeEndCountsFromTheStart) {
  value = 5;
  FloatTo(-2, 1.0f).SetRelative();
  Run(1);
  // The end is 5 + (-2) = 3 instead of -2.
  EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, FromPlaysTowardsTheCurrentValue) {
  value = 1;
  // Without an argument the ends change places: the tween runs from 9 to the 1 the value has now.
  FloatTo(9, 1.0f).SetEase(Ease::Linear).From();
  EXPECT_EQ(value, 9) << "the target jumps to the start at once";
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 5);
  Run(0.5);
  EXPECT_EQ(value, 1);

  // With an argument only the start is replaced, and the end stays 0. A quarter of the way from 4
  // to 0 is 3.
  FloatTo(0, 1.0f).SetEase(Ease::Linear).From(4.0f);
  EXPECT_EQ(value, 4);
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, AStartValueOfTheWrongTypeIsRefused) {
  Console::Capture capture;
  value = 1;
  // The tween works on floats, so a vector cannot be its start. The value does not jump, and one
  // error is printed.
  FloatTo(9, 1.0f).From(Vector3{1, 2, 3});
  EXPECT_EQ(value, 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].channel, ConsoleChannel::Error);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  float real = 0;
  FloatTo(1, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  // Half a second of frames is now a quarter of a second of scaled time, which only the first
  // tween follows.
  engine.Time().SetTimeScale(0.5f);
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.5f);
  engine.Time().SetTimeScale(0);
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, DelayedCallsRunInRealTimeUnlessTold) {
  engine.Time().SetTimeScale(0);
  Tweens::DelayedCall(0.3f, Note("real"));
  // The false ties the call to scaled time, which stands still at a scale of 0, so it waits until
  // the scale is back at 1.
  Tweens::DelayedCall(0.3f, Note("scaled"), false);
  Run(0.5);
  EXPECT_EQ(log, Log{"real"});
  engine.Time().SetTimeScale(1);
  Run(0.5);
  EXPECT_EQ(log, (Log{"real", "scaled"}));
}

TEST_F(TweenTest, AKilledDelayedCallNeverRuns) {
  Tween call = Tweens::DelayedCall(0.3f, Note("call"));
  Run(0.25);
  call.Kill();
  Run(1);
  EXPECT_TRUE(log.empty());
}

// Reads the tweened value in Update and LateUpdate.
class PhaseProbe : public Component {
 public:
  // The watched float is held by reference, so each phase logs what the value is at that moment
  // and not what it was when the component was added.
  explicit PhaseProbe(const float& watched, Log& log) : _watched(watched), _log(log) {}
  void Update() override { _log.push_back("update " + std::to_string(int(_watched))); }
  void LateUpdate() override { _log.push_back("late " + std::to_string(int(_watched))); }

 private:
  const float& _watched;
  Log& _log;
};

TEST_F(TweenTest, NormalTweensMoveBeforeLateUpdateAndLateTweensAfter) {
  float normal = 0, late = 0;
  Log seen;
  engine.CreateGameObject("a").AddComponent<PhaseProbe>(normal, seen);
  engine.CreateGameObject("b").AddComponent<PhaseProbe>(late, seen);
  Tweens::To([&] { return normal; }, [&](float v) { normal = v; }, 8.0f, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return late; }, [&](float v) { late = v; }, 8.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(TweenUpdatePhase::Late);
  engine.Step(0.5);
  // Update comes before any tween has moved, so both probes see 0. By LateUpdate the normal tween
  // is at 8 * 0.5 = 4, while the late one has yet to move. It does so before the step returns.
  EXPECT_EQ(seen, (Log{"update 0", "update 0", "late 4", "late 0"}));
  EXPECT_EQ(late, 4);
}

// Starts a tween from its Update, once.
class Starter : public Component {
 public:
  explicit Starter(float& target) : _target(target) {}
  void Update() override {
    // Update runs in every frame, and without this flag each would start another tween on the same
    // target.
    if (_started) return;
    _started = true;
    Tweens::To([this] { return _target; }, [this](float v) { _target = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLink(*this);  // the setter reaches into this component
  }

 private:
  float& _target;
  bool _started = false;
};

TEST_F(TweenTest, ATweenStartedInUpdateMovesInThatFrame) {
  engine.CreateGameObject("starter").AddComponent<Starter>(value);
  // Update comes before the tweens' turn in a frame, so the new tween gets the whole 0.25 s of
  // this step.
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, TweensOfOtherTypes) {
  int count = 0;
  Color color = Color::White();
  Vector2 anchored{0, 0};
  Tweens::To([&] { return count; }, [&](int v) { count = v; }, 10, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color::Black(), 1.0f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2{100, -50}, 1.0f)
      .SetEase(Ease::Linear);
  Run(0.375);
  EXPECT_EQ(count, 4) << "3.75 rounds to a whole number";
  EXPECT_FLOAT_EQ(color.r, 0.625f);
  // White and black both have an alpha of 1, so it does not change while the other channels fall.
  EXPECT_FLOAT_EQ(color.a, 1);
  EXPECT_FLOAT_EQ(anchored.x, 37.5f);
  EXPECT_FLOAT_EQ(anchored.y, -18.75f);
}

TEST_F(TweenTest, AnAlphaTweenLeavesTheColourAlone) {
  Color color{0.25f, 0.5f, 0.75f, 1};
  // The colour is read afresh for each write and only its alpha replaced, which is why the red set
  // below is kept. At 0.75 s the alpha is 1 - 0.75 = 0.25.
  Tweens::ToAlpha([&] { return color; }, [&](Color c) { color = c; }, 0, 1.0f)
      .SetEase(Ease::Linear);
  Run(0.5);
  color.r = 1;  // someone else changes the colour meanwhile: kept
  Run(0.25);
  EXPECT_EQ(color, (Color{1, 0.5f, 0.75f, 0.25f}));
}

}  // namespace
}  // namespace makiru::tween_test
