/*
 * Checks a gate that holds callbacks back until it is open and its event is raised. Opening alone
 * runs nothing here: SetReady(true) comes first, then Raise() releases the waiters in order, while
 * a callback given afterwards runs at once. A waiting callback sits in the event itself, so
 * destroying or resetting the gate has to drop it.
 */
#include "platform/ReadinessGate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace makiru {
namespace {

TEST(ReadinessGate, WaitersRunOnceInOrderWhenTheGateOpensAndLateOnesAtOnce) {
  Event<> ready;
  ReadinessGate<> gate(ready);
  std::vector<std::string> log;
  gate.DoAfterReady([&] { log.push_back("first"); });
  gate.DoAfterReady([&] {
    log.push_back("second");
    // Registered from inside a running waiter, so the gate has to accept additions in the middle
    // of a release. It still lands after "second" in the log.
    gate.DoAfterReady([&] { log.push_back("added while opening"); });
  });
  ready.Raise();  // raised while closed: nobody runs
  EXPECT_TRUE(log.empty());

  ASSERT_TRUE(gate.SetReady(true));
  EXPECT_FALSE(gate.SetReady(true)) << "the same value is no change";
  ready.Raise();
  ready.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "added while opening"}));
  EXPECT_EQ(gate.WaitingCount(), 0u);
  EXPECT_EQ(ready.Count(), 0u) << "released waiters leave the event";

  gate.DoAfterReady([&] { log.push_back("late"); });
  EXPECT_EQ(log.back(), "late");
}

TEST(ReadinessGate, AGateThatEndsTakesItsWaitersAlong) {
  Event<bool> ready;
  int runs = 0;
  {
    ReadinessGate<bool> gate(ready);
    gate.DoAfterReady([&] { ++runs; });
    EXPECT_EQ(ready.Count(), 1u);
  }
  EXPECT_EQ(ready.Count(), 0u);
  ready.Raise(true);  // would reach the destroyed gate if its waiter were left behind (ASan)
  EXPECT_EQ(runs, 0);
}

TEST(ReadinessGate, ResetClosesTheGateAndForgetsTheWaiters) {
  Event<> ready;
  ReadinessGate<> gate(ready);
  int runs = 0;
  gate.DoAfterReady([&] { ++runs; });
  gate.Reset();
  // Reopening must not bring back the waiter that Reset dropped, so the raise that follows finds
  // nothing to run.
  gate.SetReady(true);
  ready.Raise();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(gate.IsReady());
  gate.Reset();
  EXPECT_FALSE(gate.IsReady());
}

}  // namespace
}  // namespace makiru
