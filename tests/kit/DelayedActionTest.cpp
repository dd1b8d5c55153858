/*
 * Covers actions the runner performs later: after a time, once a condition holds, or after a fixed
 * update. Actions made by Note record their name and the real time at which they ran, and the
 * tests compare both with computed values. Without a key the wait begins at the call and nothing
 * is registered; with a key it begins one frame of 0.01 s later and the key is held until the
 * action has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "kit/ActionExtensions.h"
#include "kit/CoroutineController.h"

namespace makiru::kit_test {
namespace {

class DelayedActionTest : public KitFixture {
 protected:
  // An action that notes the real time at which it ran, under a name.
  std::function<void()> Note(std::string name) {
    // The clock is read when the action runs, not when Note is called. The action points back to
    // the fixture, so it must not outlive it.
    return [this, name] { ran.push_back({name, engine.Time().RealtimeSinceStartup()}); };
  }

  struct Run {
    std::string name;
    double realtime;
  };
  // Entries stand in the order the actions ran, which Names passes on.
  std::vector<Run> ran;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& run : ran) names.push_back(run.name);
    return names;
  }
  // Returns the first run under that name. The -1 for an action that did not run is far from any
  // expected time, so the comparison fails.
  double When(const std::string& name) const {
    for (const auto& run : ran)
      if (run.name == name) return run.realtime;
    return -1;
  }
};

// The last argument false selects game time: 0.05 s at half speed takes 0.05 / 0.5 = 0.10 s. The
// keyed wait ends at 0.01 + 0.05 = 0.06 s.
TEST_F(DelayedActionTest, GivenTimeIsRealTimeUnlessTheTimeScaleIsHonoured) {
  engine.Time().SetTimeScale(0.5f);
  CoroutineController::DoAfterGivenTime(0.05f, Note("real"));
  CoroutineController::DoAfterGivenTime(0.05f, Note("scaled"), std::nullopt, false, false);
  CoroutineController::DoAfterGivenTime(0.05f, Note("keyed"), "keyed");
  Frames(20);
  EXPECT_NEAR(When("real"), 0.05, 1e-9) << "unkeyed: the wait begins at the call";
  EXPECT_NEAR(When("keyed"), 0.06, 1e-9) << "keyed: the wait begins one frame later";
  EXPECT_NEAR(When("scaled"), 0.10, 1e-9) << "0.05 s of game time at half speed";
  EXPECT_EQ(ran.size(), 3u);
}

// The empty registry is checked before any frame, while all five actions are still pending.
TEST_F(DelayedActionTest, UnkeyedActionsAreNotRegisteredAndRunSideBySide) {
  for (const char* name : {"a", "b", "c"}) CoroutineController::DoAfterGivenTime(0.02f, Note(name));
  CoroutineController::DoAfterCondition([] { return true; }, Note("condition"));
  CoroutineController::DoAfterFixedUpdate(Note("fixed"));
  EXPECT_TRUE(CoroutineController::Coroutines.empty());
  Frames(3);
  EXPECT_EQ(ran.size(), 5u);
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(DelayedActionTest, AKeyStillRunningRefusesASecondActionUnlessOverridden) {
  CoroutineController::DoAfterGivenTime(0.05f, Note("first"), "once");
  // The refused action has the shorter delay, so it would have run and been noted first had it
  // been accepted.
  CoroutineController::DoAfterGivenTime(0.01f, Note("refused"), "once");
  EXPECT_EQ(console.Lines(),
            (std::vector<ConsoleLine>{
                {ConsoleChannel::Error,
                 RunnerError("Coroutine ALREADY exists! Key: once\nHint: You can override it or if "
                             "you want multiple instances then give this coroutine a key!")}}));
  Frames(10);
  EXPECT_EQ(Names(), std::vector<std::string>{"first"});

  ran.clear();
  CoroutineController::DoAfterGivenTime(0.05f, Note("replaced"), "twice");
  CoroutineController::DoAfterGivenTime(0.01f, Note("replacement"), "twice", true);
  // Ten frames reach 0.10 s, beyond the 0.06 s at which the replaced action would have run.
  Frames(10);
  EXPECT_EQ(Names(), std::vector<std::string>{"replacement"});
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("twice"));
}

TEST_F(DelayedActionTest, AConditionIsCheckedOncePerFrameAndTheActionRunsOnce) {
  int checks = 0;
  bool open = false;
  CoroutineController::DoAfterCondition(
      [&] {
        ++checks;
        return open;
      },
      Note("unkeyed"));
  CoroutineController::DoAfterCondition([&] { return open; }, Note("keyed"), "gate");
  EXPECT_EQ(checks, 0) << "nothing is checked inside the call";
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("gate"));

  Frames(4);
  EXPECT_EQ(checks, 4);
  EXPECT_TRUE(ran.empty());
  // Four checks have found the gate closed; the fifth frame opens it for both actions. The three
  // extra frames show that checking has stopped and neither action repeats.
  open = true;
  Frames(1);
  Frames(3);
  EXPECT_EQ(checks, 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"unkeyed", "keyed"}));
  EXPECT_NEAR(When("keyed"), 0.05, 1e-9);
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("gate"));
}

// The wait's length is copied when the call is made. The later change to 0.5 s would push the
// actions past the 0.20 s that these frames cover.
TEST_F(DelayedActionTest, AFixedUpdateWaitIsTheFixedStepReadAtTheCall) {
  engine.Time().SetFixedDeltaTime(0.05f);
  CoroutineController::DoAfterFixedUpdate(Note("real"));
  engine.Time().SetTimeScale(0.5f);
  CoroutineController::DoAfterFixedUpdate(Note("scaled"), std::nullopt, false);
  CoroutineController::DoAfterFixedUpdate(Note("keyed"), "fixed");
  engine.Time().SetFixedDeltaTime(0.5f);
  Frames(20);
  EXPECT_NEAR(When("real"), 0.05, 1e-6);
  EXPECT_NEAR(When("keyed"), 0.06, 1e-6);
  EXPECT_NEAR(When("scaled"), 0.10, 1e-6);
}

TEST_F(DelayedActionTest, ActionExtensionsWaitInRealTimeAndNeverOverride) {
  // At scale 0 game time stands still, so an action that waited for it would not run at all.
  engine.Time().SetTimeScale(0);
  ActionExtensions::DoAfterGivenTime(Note("plain"), 0.03f);
  ActionExtensions::DoAfterGivenTime(Note("keyed"), 0.03f, "ext");
  ActionExtensions::DoAfterGivenTime(Note("refused"), 0.01f, "ext");
  Frames(10);
  EXPECT_EQ(Names(), (std::vector<std::string>{"plain", "keyed"}));
  EXPECT_NEAR(When("plain"), 0.03, 1e-9) << "the paused game clock does not hold it back";
  EXPECT_TRUE(console.Contains(
      ConsoleChannel::Error,
      RunnerError("Coroutine ALREADY exists! Key: ext\nHint: You can override it or if you want "
                  "multiple instances then give this coroutine a key!")));
}

}  // namespace
}  // namespace makiru::kit_test
