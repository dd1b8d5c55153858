/*
 * Steps an engine in fixed frames to pin down when a timed wait ends: at the frame where the
 * timeout is used up or the condition first holds. TimedWait starts a routine that yields the wait
 * and then records the clock, so endedAt stays at -1 if the wait does not end within the frames
 * given. The timeout counts scaled time.
 */
#include "backend/WaitUntilWithTimeout.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace makiru {
namespace {

// Frames of 0.25 s; the routine records the scaled time at which its wait ended.
struct TimedWait {
  Engine engine;
  double endedAt = -1;

  Routine Waiting(float timeout, std::function<bool()> condition) {
    co_yield WaitUntilWithTimeout(timeout, std::move(condition));
    endedAt = engine.Time().Time();
  }
  void Run(float timeout, std::function<bool()> condition, int frames = 20) {
    engine.Routines().Start(Waiting(timeout, std::move(condition)));
    for (int i = 0; i < frames; ++i) engine.Step(0.25);
  }
};

TEST(WaitUntilWithTimeout, EndsWhenTheTimeIsUpOrElseWhenTheConditionHolds) {
  // One engine exists at a time.
  {
    TimedWait never;
    never.Run(1, [] { return false; });
    EXPECT_DOUBLE_EQ(never.endedAt, 1.0) << "four frames of 0.25 s use up the second";
  }
  {
    TimedWait soon;
    soon.Run(5, [&soon] { return soon.engine.Time().Time() >= 0.5; });
    EXPECT_DOUBLE_EQ(soon.endedAt, 0.5);
  }
  {
    TimedWait slowed;
    slowed.engine.Time().SetTimeScale(0.5);
    slowed.Run(1, [] { return false; });
    EXPECT_DOUBLE_EQ(slowed.endedAt, 1.0) << "scaled time: eight frames of 0.125 s";
  }
}

TEST(WaitUntilWithTimeout, TheTimeIsTakenOffBeforeTheConditionIsAsked) {
  TimedWait wait;
  int asked = 0;
  wait.Run(0.5, [&] {
    ++asked;
    return false;
  });
  // Of the 0.5 s, the first frame leaves 0.25 s and asks; the second leaves nothing and ends the
  // wait unasked.
  EXPECT_EQ(asked, 1) << "the frame that uses up the time does not ask";
}

}  // namespace
}  // namespace makiru
