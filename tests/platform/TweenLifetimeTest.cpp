/*
 * Checks what happens to tweens, and to handles on them, when something ends: the tween, its
 * target, a linked component or the engine. A handle only refers to a tween, so it can outlive it
 * and then reads as empty. Ending a tween by a kill calls back, but losing its target, its
 * component or its engine is silent, because the callbacks may point into what is gone. Further
 * tests change tweens from inside callbacks, while the engine is going through them, and check
 * that repeated kills and punches stop allocating.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "TweenTestSupport.h"
#include "platform/AllocationCounter.h"
#include "platform/Console.h"
#include "platform/tween/TransformTweens.h"

namespace makiru::tween_test {
namespace {

TEST_F(TweenTest, AStaleHandleIsEmptyAndDoesNothing) {
  Tween tween = FloatTo(1, 1.0f).OnKill(Note("kill"));
  Tween copy = tween;
  tween.Kill();
  EXPECT_EQ(log, Log{"kill"});
  // The copy refers to the same tween, so a kill through one handle empties the other as well.
  EXPECT_FALSE(copy);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_FALSE(copy.IsPlaying());
  EXPECT_EQ(copy.Elapsed(), 0);
  // Setters on an empty handle still return a handle, so a whole chain does nothing instead of
  // failing partway.
  copy.SetLoops(-1).OnComplete(Note("complete")).Kill(true);
  copy.Restart();
  Run(2);
  EXPECT_EQ(log, Log{"kill"}) << "nothing ran after the kill";
  EXPECT_EQ(value, 0);

  Tween empty;
  EXPECT_FALSE(empty);
  empty.Kill();
  empty.Complete();
}

TEST_F(TweenTest, AHandleDoesNotReachTheNextTweenInItsSlot) {
  Tween first = FloatTo(1, 1.0f);
  first.Kill();
  float other = 0;
  Tween second = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
  // The freed record may now serve the second tween, and the old handle must still not kill or
  // pause it.
  first.Kill();
  first.Pause();
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_FALSE(first == second);
  Run(0.5);
  EXPECT_GT(other, 0);
}

TEST(TweenHandle, OutlivesItsEngine) {
  // Declared outside the engine's scope so that it is still there afterwards. The test does
  // without the fixture, whose own engine would still be alive.
  Tween tween;
  {
    Engine engine;
    tween = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_TRUE(tween);
  }
  EXPECT_FALSE(tween);
  tween.Kill(true);
  EXPECT_EQ(Tweens::Kill(nullptr), 0) << "without an engine the class-wide calls do nothing";
  // A new tween needs an engine to run it. Without one the call throws, since returning an empty
  // handle would hide that nothing will ever move.
  EXPECT_THROW(Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f), std::logic_error);
}

TEST(TweenHandle, TheEngineGoesWithoutCallingBack) {
  int kills = 0;
  {
    Engine engine;
    Tweens::DelayedCall(1, [] {}).OnKill([&] { ++kills; });
    // The call is due after 1 s, so it is still waiting when the engine goes.
    engine.Step(0.1);
  }
  EXPECT_EQ(kills, 0);
}

TEST_F(TweenTest, KillingATargetKillsEveryTweenOfIt) {
  int a = 0, b = 0;
  // The target is only an address to find tweens by. Nothing is written to a or b, and the setter
  // still moves the fixture's value.
  FloatTo(1, 1.0f).SetTarget(&a).OnKill(Note("a1"));
  FloatTo(1, 1.0f).SetTarget(&b).OnKill(Note("b"));
  Tweens::DelayedCall(1, Note("a2 call")).SetTarget(&a).OnKill(Note("a2"));
  EXPECT_TRUE(Tweens::IsTweening(&a));
  // Delayed calls have targets too and are counted with the tweens.
  EXPECT_EQ(Tweens::Kill(&a), 2);
  EXPECT_EQ(log, (Log{"a1", "a2"}));
  EXPECT_FALSE(Tweens::IsTweening(&a));
  EXPECT_TRUE(Tweens::IsTweening(&b));
  EXPECT_EQ(Tweens::Kill(&a), 0);
}

TEST_F(TweenTest, KillingATargetWithCompleteFinishesItsTweens) {
  FloatTo(7, 1.0f).SetTarget(&value).OnComplete(Note("complete"));
  EXPECT_EQ(Tweens::Kill(&value, true), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(log, Log{"complete"});
}

// A kill's callbacks may kill the same target again, or start new tweens of it: each kill
// works on the tweens the target had when that kill began.
TEST_F(TweenTest, AKillOfATargetInsideAnotherWorksOnTheTweensItFinds) {
  int target = 0;
  int inner = -1;
  Tween late;
  FloatTo(1, 1.0f).SetTarget(&target).OnKill([&] {
    log.push_back("first");
    // The first tween is already ending at this point, so the inner kill finds only the second and
    // returns 1. The outer kill then has nothing left to do for the second and counts just the
    // first.
    inner = Tweens::Kill(&target);
    late = Tweens::DelayedCall(1, [] {}).SetTarget(&target).OnKill(Note("late"));
  });
  FloatTo(1, 1.0f).SetTarget(&target).OnKill(Note("second"));
  FloatTo(1, 1.0f).SetTarget(&value).OnKill(Note("other"));
  EXPECT_EQ(Tweens::Kill(&target), 1) << "the inner kill took the second tween";
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(log, (Log{"first", "second"}));
  EXPECT_TRUE(late.IsActive()) << "a tween started during the kill is not part of it";
  // The tween on the other target and the one started during the kill.
  EXPECT_EQ(Tweens::TotalActiveTweens(), 2u);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(log, (Log{"first", "second", "other", "late"})) << "in the order they were made";
}

// A component with a value that tweens write into through a raw pointer.
class Gauge : public Component {
 public:
  float level = 0;
};

TEST_F(TweenTest, ATweenOfADestroyedTargetStopsSilently) {
  GameObject& object = engine.CreateGameObject("gauge");
  Gauge* gauge = &object.AddComponent<Gauge>();
  Tween tween = Tweens::To([gauge] { return gauge->level; }, [gauge](float v) { gauge->level = v; },
                           1.0f, 1.0f)
                    .SetTarget(gauge)
                    .OnUpdate([this, gauge] { log.push_back(gauge->Name()); })
                    .OnComplete(Note("complete"))
                    .OnKill(Note("kill"));
  Run(0.25);
  // Two frames of 0.125 s, one update each.
  EXPECT_EQ(log.size(), 2u);
  engine.Destroy(object);
  Run(0.125);  // the tween still runs in this frame: the object goes at its end
  EXPECT_EQ(log.size(), 3u);
  Run(2);  // the setter and the callbacks would touch freed memory (the sanitizer build sees it)
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(tween);
}

TEST_F(TweenTest, ATweenLinkedToADestroyedComponentStopsSilently) {
  GameObject& object = engine.CreateGameObject("owner");
  Gauge* owner = &object.AddComponent<Gauge>();
  // A link ties the tween to the component's life as a target does. The call would write through
  // the owner pointer after 1 s, and the run below goes on past that time.
  Tween call =
      Tweens::DelayedCall(1, [owner] { owner->level = 1; }).SetLink(*owner).OnKill(Note("kill"));
  engine.Destroy(*owner);
  Run(2);
  EXPECT_FALSE(call);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, ATransformTweenEndsWithItsObject) {
  GameObject& object = engine.CreateGameObject("mover");
  Tween move = Tweens::LocalMove(object.GetTransform(), {5, 0, 0}, 1.0f).OnKill(Note("kill"));
  // Transform tweens set their transform as target themselves, so they end with the object without
  // further setup.
  EXPECT_EQ(move.Target(), &object.GetTransform());
  engine.Destroy(object);
  Run(1);
  EXPECT_FALSE(move);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, ACallbackMayKillItsOwnTween) {
  Tween tween;
  int updates = 0;
  tween = FloatTo(1, 1.0f).OnUpdate([&] {
    // The callback holds the handle by reference. It is assigned below before any frame runs, so
    // it is valid by the first call.
    if (++updates == 2) tween.Kill();
  });
  tween.OnComplete(Note("complete")).OnKill(Note("kill"));
  Run(1);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(log, Log{"kill"});
}

TEST_F(TweenTest, ACallbackMayCompleteItsOwnTween) {
  Tween tween = FloatTo(1, 1.0f).SetLoops(3);
  // Completing from inside an update skips the remaining loops, and the update that is under way
  // must not complete the tween a second time.
  tween.OnUpdate([&] { tween.Complete(); }).OnComplete(Note("complete")).OnKill(Note("kill"));
  Run(1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log, (Log{"complete", "kill"}));
}

TEST_F(TweenTest, ACallbackMayReplaceItself) {
  Tween tween = FloatTo(1, 1.0f);
  int first = 0, second = 0;
  // The running callback replaces itself, so its captures have to stay alive until it returns. It
  // keeps its own copy of the handle, and mutable lets it call the setter on that copy. Of the
  // four frames the old callback gets one and the new one three.
  tween.OnUpdate([&, tween]() mutable {
    ++first;
    tween.OnUpdate([&] { ++second; });
  });
  Run(0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
}

TEST_F(TweenTest, TweensCreatedByACallbackStartWithTheNextUpdate) {
  float created = 0;
  Tweens::DelayedCall(0.25f, [&] {
    log.push_back("call");
    Tweens::To([&] { return created; }, [&](float v) { created = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .OnStart(Note("start"));
  });
  // The call comes due in the last of these frames. The new tween is left out of the pass that is
  // still going on, so it neither starts nor moves until the next frame.
  Run(0.25);
  EXPECT_EQ(log, Log{"call"});
  EXPECT_EQ(created, 0);
  Run(0.125);
  EXPECT_EQ(log, (Log{"call", "start"}));
  EXPECT_FLOAT_EQ(created, 0.125f);
}

TEST_F(TweenTest, ACallbackMayKillTweensNotYetMovedThisFrame) {
  float later = 0;
  Tween victim;
  // Made before its victim, so it comes first in the frame. It is due in the very first one, in
  // which the victim would otherwise have moved.
  Tweens::DelayedCall(0.125f, [&] { Tweens::Kill(&later); });
  victim = Tweens::To([&] { return later; }, [&](float v) { later = v; }, 1.0f, 1.0f)
               .SetTarget(&later)
               .OnKill(Note("victim killed"));
  Run(1);
  EXPECT_EQ(later, 0) << "killed before its first move";
  EXPECT_EQ(log, Log{"victim killed"});
}

TEST_F(TweenTest, AFailingSetterStopsOnlyItsTween) {
  Console::Capture capture;
  FloatTo(1, 1.0f).SetEase(Ease::Linear);
  Tween broken = Tweens::To([] { return 0.0f; },
                            [](float v) {
                              // First true in the third frame, at 0.375. The exception is caught
                              // for this tween alone, and the other one still reaches its end.
                              if (v > 0.3f) throw std::runtime_error("gauge is gone");
                            },
                            1.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnKill(Note("kill"));
  Run(1);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(broken);
  EXPECT_TRUE(log.empty()) << "a failed tween is dropped without callbacks";
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Exception,
                               "tween stopped: a callback or setter failed: gauge is gone"));
}

// What a button does on every press: stop its transform's tweens (completing them) and
// punch it again. Once the records have grown, none of it allocates.
TEST_F(TweenTest, KillingATargetAndPunchingItAllocateNothingOnceGrown) {
  GameObject& button = engine.CreateGameObject("button");
  Transform& transform = button.GetTransform();
  int killed = 0;
  auto press = [&] {
    // Both punches last 0.3 s and a step is a thirtieth of a second, so they are still running at
    // the next press. Each press but the first therefore kills two.
    killed += Tweens::Kill(&transform, true);
    Tweens::PunchRotation(transform, {0, 0, 20}, 0.3f);
    Tweens::PunchScale(transform, {0.2f, 0.2f, 0}, 0.3f);
    Tweens::Pause(&transform);
    Tweens::Play(&transform);
    engine.Step(1.0 / 30);
  };
  // The first presses may allocate while the storage grows, so counting starts only after them.
  for (int n = 0; n < 10; ++n) press();
  const int killedBefore = killed;
  const long long before = test::AllocationCount();
  for (int n = 0; n < 100; ++n) press();
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_EQ(killed - killedBefore, 200) << "every press stopped the two punches before it";
  EXPECT_TRUE(Tweens::IsTweening(&transform, true));
}

TEST_F(TweenTest, CountsSayWhatIsRunning) {
  Tween a = FloatTo(1, 1.0f);
  FloatTo(1, 1.0f);
  a.Pause();
  // A paused tween is still active but not playing, and killing all takes it as well.
  EXPECT_EQ(Tweens::TotalActiveTweens(), 2u);
  EXPECT_EQ(Tweens::TotalPlayingTweens(), 1u);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0u);
}

}  // namespace
}  // namespace makiru::tween_test
