/*
 * Exercises the coroutine runner: generated and given keys, refusing or overriding duplicates,
 * stopping, failing routines, and the registry's fate when an engine goes. A test starts routines,
 * moves time on with Frames or engine.Step, then compares step counters, recorded callbacks,
 * runner events and console lines. Registration and its events happen inside the start or stop
 * call, while a routine's steps and its callback wait for a later frame to resume it. That is why
 * many checks come in pairs, one before and one after a frame of 0.01 s.
 */
#include "kit/CoroutineController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "TestRoutines.h"
#include "kit/CoroutineWorker.h"
#include "kit/EnumeratorExtensions.h"

namespace makiru::kit_test {
namespace {

using CoroutineControllerTest = KitFixture;

// The key generated for TestRoutines::Count, made of the class and function names. The refusal
// text below spells the same key out, so the two must change together.
const std::string kCountKey = "TestRoutinesCount";
const std::string kAlreadyExists =
    "Coroutine ALREADY exists! Key: TestRoutinesCount\nHint: You can override it or if you want "
    "multiple instances then give this coroutine a key!";

// The callback keeps a reference to calls but its own copy of who, so the vector must outlive any
// frame that can still resume the routine. A routine that runs out records "first:ended", a
// stopped one "first:stopped".
CoroutineCallback Record(std::vector<std::string>& calls, std::string who) {
  return
      [&calls, who](bool isStopped) { calls.push_back(who + (isStopped ? ":stopped" : ":ended")); };
}

// Both starts derive the same key because the arguments play no part in it; separate counters then
// show which of the two routines really ran.
TEST_F(CoroutineControllerTest, TheSameUnkeyedRoutineFunctionIsRefusedWhileItRuns) {
  int firstSteps = 0;
  int secondSteps = 0;
  std::vector<std::string> calls;
  CoroutineController::StartCoroutine(TestRoutines::Count(firstSteps, 3), false,
                                      Record(calls, "first"));
  CoroutineController::StartCoroutine(TestRoutines::Count(secondSteps, 3), false,
                                      Record(calls, "second"));
  EXPECT_EQ(console.Lines(),
            (std::vector<ConsoleLine>{{ConsoleChannel::Error, RunnerError(kAlreadyExists)}}));

  // Ten frames are more than the three steps need, so a second routine that had been queued
  // instead of refused would show up in secondSteps.
  Frames(10);
  EXPECT_EQ(firstSteps, 3);
  EXPECT_EQ(secondSteps, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"first:ended"}) << "the refused one never calls back";
}

// With override set, the second start stops the registered routine and takes over its key within
// the same call. The finished event therefore falls between the two started events.
TEST_F(CoroutineControllerTest, OverridingStopsTheEarlierRoutineAndRunsTheNewOne) {
  RunnerEvents events;
  int firstSteps = 0;
  int secondSteps = 0;
  std::vector<std::string> calls;
  CoroutineController::StartCoroutine(TestRoutines::Count(firstSteps, 3), false,
                                      Record(calls, "first"));
  CoroutineController::StartCoroutine(TestRoutines::Count(secondSteps, 3), true,
                                      Record(calls, "second"));
  EXPECT_EQ(events.lines,
            (std::vector<std::string>{"started:" + kCountKey, "finished:" + kCountKey + ":stopped",
                                      "started:" + kCountKey}));
  EXPECT_TRUE(calls.empty()) << "the stopped one calls back at its next resumption";

  Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first:stopped"});
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(kCountKey)) << "the new one keeps the key";

  // Six frames have passed by the end of this run, enough for three steps and the ending. The
  // first counter stays at 0 because its routine was stopped before its first step.
  Frames(5);
  EXPECT_EQ(firstSteps, 0);
  EXPECT_EQ(secondSteps, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:stopped", "second:ended"}));
  EXPECT_EQ(events.lines.back(), "finished:" + kCountKey + ":ended");
  EXPECT_TRUE(console.Lines().empty()) << "the override notice is below the runner's threshold";
}

// Two steps take two frames and the third lets the routine run out, which is when the key is
// released.
TEST_F(CoroutineControllerTest, AKeyedRoutineRunsFromItsStartButStepsOnlyFromTheNextFrame) {
  int steps = 0;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 2), "counter");
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("counter"));
  EXPECT_EQ(steps, 0);
  Frames(1);
  EXPECT_EQ(steps, 1);
  Frames(2);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("counter"));

  int unkeyedSteps = 0;
  CoroutineController::StartCoroutine(TestRoutines::Count(unkeyedSteps, 2));
  // The routine passed here is never started; it serves to generate the key, so its differing
  // count of 1 does not matter.
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(TestRoutines::Count(unkeyedSteps, 1)))
      << "asked by a routine of the same function";
  EXPECT_EQ(unkeyedSteps, 0);
}

// Stopping has two halves: the key and the finished event are dealt with inside StopCoroutine,
// while the callback runs when the pending wait would have resumed the routine.
TEST_F(CoroutineControllerTest, StoppingAWaitingRoutineFreesTheKeyAtOnceButCallsBackAfterTheWait) {
  RunnerEvents events;
  std::vector<std::string> log;
  std::vector<std::string> calls;
  CoroutineController::StartCoroutine(TestRoutines::WaitTen(log), "ten", false,
                                      Record(calls, "ten"));
  Frames(1);  // the wait begins at 0.01 s and ends at 10.01 s
  ASSERT_EQ(log, std::vector<std::string>{"begin"});

  CoroutineController::StopCoroutine("ten");
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("ten"));
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started:ten", "finished:ten:stopped"}));
  EXPECT_TRUE(calls.empty());

  // This takes the clock from 0.01 s to 10.00 s, just short of the wait's end; the next step of
  // 0.01 s reaches it.
  engine.Step(9.99);
  EXPECT_TRUE(calls.empty()) << "still inside the wait";
  engine.Step(0.01);
  EXPECT_EQ(calls, std::vector<std::string>{"ten:stopped"});
  EXPECT_EQ(log, std::vector<std::string>{"begin"}) << "a stopped routine takes no further step";
  // The late callback must not raise a second finished event for a stop that was already
  // announced.
  EXPECT_EQ(events.lines.size(), 2u);
  EXPECT_TRUE(console.Lines().empty());
}

// An empty Routine under a given key is accepted and counts as ended, not stopped. Its callback
// still waits for the next frame, so a caller sees the same order as with a real routine.
TEST_F(CoroutineControllerTest, AKeyedStartWithoutARoutineRegistersAndEndsOnTheNextFrame) {
  RunnerEvents events;
  std::vector<std::string> calls;
  CoroutineController::StartCoroutine(Routine{}, "empty", false, Record(calls, "empty"));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("empty"));
  EXPECT_TRUE(calls.empty());

  Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"empty:ended"});
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started:empty", "finished:empty:ended"}));
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("empty"));
}

// An exception inside a step does not escape through the frame. It is written to the console with
// the key and the exception's text, and the callback receives false for isStopped, just as after a
// normal end.
TEST_F(CoroutineControllerTest, ARoutineThatThrowsIsReportedAndEndsAsFinishedFreeingItsKey) {
  RunnerEvents events;
  int steps = 0;
  std::vector<std::string> calls;
  CoroutineController::StartCoroutine(TestRoutines::Fail(steps), "fragile", false,
                                      Record(calls, "fragile"));
  Frames(3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"fragile:ended"});
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started:fragile", "finished:fragile:ended"}));
  EXPECT_TRUE(
      console.Contains(ConsoleChannel::Exception, "Coroutine FAILED! Key: fragile\nbroken step"));

  // Clearing removes the exception line, so the console check below covers the second start alone.
  // No frame runs after it, so the new routine has not thrown yet.
  console.Clear();
  CoroutineController::StartCoroutine(TestRoutines::Fail(steps), "fragile");
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("fragile"));
  EXPECT_TRUE(console.Lines().empty()) << "the key was free again";
}

// A keyed routine runs inside a wrapper that has to pass on each kind of wait unchanged. At half
// speed 0.1 s of game time lasts 0.2 s, so the stamps fall at 0.01, 0.01 + 0.2 = 0.21 and 0.21 +
// 0.1 = 0.31.
TEST_F(CoroutineControllerTest, TheWrapperWaitsExactlyAsTheRoutineAsks) {
  engine.Time().SetTimeScale(0.5f);
  std::vector<TestRoutines::Stamp> stamps;
  bool go = false;
  CoroutineController::StartCoroutine(TestRoutines::EveryWait(engine.Time(), stamps, go), "waits");

  Frames(40);
  ASSERT_EQ(stamps.size(), 4u);
  EXPECT_NEAR(stamps[0].realtime, 0.01, 1e-9) << "first own step one frame after the start";
  EXPECT_NEAR(stamps[1].realtime, 0.21, 1e-9) << "0.1 s of scaled time at half speed";
  EXPECT_NEAR(stamps[2].realtime, 0.31, 1e-9) << "0.1 s of real time";
  EXPECT_EQ(stamps[3].fixedSteps, stamps[2].fixedSteps + 1) << "right after the next fixed step";

  Frames(5);
  EXPECT_EQ(stamps.size(), 4u) << "waiting for its condition";
  // The routine refers to this flag, so the next frame's check sees the change; that one frame
  // brings both the last stamp and the release of the key.
  go = true;
  Frames(1);
  ASSERT_EQ(stamps.size(), 5u);
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("waits"));
}

// The handlers look the key up while the event is being raised, which fixes the order: a key is
// registered before its started event and removed before its finished event.
TEST_F(CoroutineControllerTest, EventsAreRaisedAsKeysEnterAndLeaveTheRegistry) {
  std::vector<std::string> seen;
  const auto started = [&seen](ZelCoroutine& c) {
    seen.push_back("started " + c.Key + " registered=" +
                   std::to_string(CoroutineController::Coroutines.contains(c.Key)));
  };
  const auto finished = [&seen](ZelCoroutine& c, bool isStopped) {
    seen.push_back("finished " + c.Key + " stopped=" + std::to_string(isStopped) + " registered=" +
                   std::to_string(CoroutineController::Coroutines.contains(c.Key)));
  };
  ScopedConnection startedSubscription = CoroutineController::CoroutineStarted.Add(started);
  ScopedConnection finishedSubscription = CoroutineController::CoroutineFinished.Add(finished);

  // One step for "a" and five for "b" leave both alive for the worker's list; "b" is then stopped
  // by hand and "a" runs out by itself, so "b" finishes first.
  int steps = 0;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 1), "a");
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 5), "b");
  const CoroutineWorker& worker = CoroutineWorker::Instance();
  EXPECT_EQ(worker.GetGameObject().Name(), "_CoroutineWorker");
  EXPECT_TRUE(worker.GetGameObject().DontDestroyOnLoad());
  EXPECT_EQ(worker.ActiveCoroutines(), (std::vector<std::string>{"a", "b"}));

  CoroutineController::StopCoroutine("b");
  EXPECT_EQ(worker.ActiveCoroutines(), std::vector<std::string>{"a"});
  Frames(3);
  EXPECT_TRUE(worker.ActiveCoroutines().empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"started a registered=1", "started b registered=1",
                                            "finished b stopped=1 registered=0",
                                            "finished a stopped=0 registered=0"}));

  // Both handlers write to the local list, so they must be detached before it goes out of scope.
  startedSubscription.Disconnect();
  finishedSubscription.Disconnect();
}

// Arguments are ignored, so counts of 1 and 9 share a key. A function outside any class and an
// empty Routine both yield an empty key.
TEST_F(CoroutineControllerTest, KeysAreTheDeclaringClassFollowedByTheRoutineFunctionsName) {
  int steps = 0;
  EXPECT_EQ(CoroutineController::GenerateKey(TestRoutines::Count(steps, 1)), kCountKey);
  EXPECT_EQ(CoroutineController::GenerateKey(TestRoutines::Count(steps, 9)), kCountKey);
  EXPECT_EQ(CoroutineController::GenerateKey(OtherRoutines::Count(steps)), "OtherRoutinesCount");
  EXPECT_EQ(CoroutineController::GenerateKey(FreeStandingRoutine()), "");
  EXPECT_EQ(CoroutineController::GenerateKey(Routine{}), "");
  EXPECT_EQ(steps, 0) << "making a routine to ask for its key runs none of it";
}

// The unknown name produces one error line. The empty Routine has an empty key and adds no line,
// so the whole console is compared rather than searched.
TEST_F(CoroutineControllerTest, StoppingAnUnknownKeyIsReportedAndChangesNothing) {
  RunnerEvents events;
  CoroutineController::StopCoroutine("nope");
  CoroutineController::StopCoroutine(Routine{});
  EXPECT_EQ(console.Lines(),
            (std::vector<ConsoleLine>{
                {ConsoleChannel::Error, RunnerError("Coroutine does NOT exist! Key: nope")}}));
  EXPECT_TRUE(events.lines.empty());
}

// The stopped routine still has its wait to sit out while a new one holds "slot". When the old one
// finally calls back, it must leave the entry that now belongs to its successor.
TEST_F(CoroutineControllerTest, ARoutineRestartedUnderAStoppedKeyKeepsItWhenTheOldOneWindsUp) {
  std::vector<std::string> log;
  std::vector<std::string> calls;
  int steps = 0;
  CoroutineController::StartCoroutine(TestRoutines::WaitTen(log), "slot", false,
                                      Record(calls, "old"));
  Frames(1);
  CoroutineController::StopCoroutine("slot");
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 2000), "slot", false,
                                      Record(calls, "new"));
  // One frame of ten seconds moves the clock from 0.01 s to 10.01 s, the end of the old wait. The
  // count of 2000 keeps the new routine running well beyond it.
  engine.Step(10);
  EXPECT_EQ(calls, std::vector<std::string>{"old:stopped"});
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("slot"));
  EXPECT_TRUE(console.Lines().empty());
}

// With a key that is taken, these two calls throw instead of writing the error line that
// StartCoroutine writes.
TEST_F(CoroutineControllerTest, TheRegisteringStartRefusesARegisteredKeyLoudly) {
  int steps = 0;
  bool ran = false;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 50), "busy");
  EXPECT_THROW(
      CoroutineController::DoAfterCondition([] { return true; }, [&ran] { ran = true; }, "busy"),
      DuplicateCoroutineKeyError);
  EXPECT_THROW(CoroutineController::DoAfterFixedUpdate([&ran] { ran = true; }, "busy"),
               DuplicateCoroutineKeyError);
  // The condition is true from the outset, so an action wrongly accepted would have run within
  // these ten frames. The counter shows one step per frame.
  Frames(10);
  EXPECT_FALSE(ran);
  EXPECT_EQ(steps, 10) << "the registered routine is untouched";
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("busy"));
}

// A generated key and a given key are kept apart, so the same function can run twice at once here.
TEST_F(CoroutineControllerTest, EnumeratorExtensionsForwardByGeneratedKeyOrByTheGivenKey) {
  int steps = 0;
  EnumeratorExtensions::StartCoroutine(TestRoutines::Count(steps, 50), "named");
  EnumeratorExtensions::StartCoroutine(TestRoutines::Count(steps, 50));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("named"));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(kCountKey));

  EnumeratorExtensions::StopCoroutine(TestRoutines::Count(steps, 1));
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning(kCountKey));
  // The routine passed in belongs to another class and its own key is not registered; the given
  // key decides what is stopped.
  EnumeratorExtensions::StopCoroutine(OtherRoutines::Count(steps), "named");
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("named"));
  EXPECT_TRUE(console.Lines().empty());
}

// Uses no fixture because it needs two engines with lifetimes of their own. The log is declared
// ahead of both, so it outlives the routines that write to it.
TEST(CoroutineControllerLifetime, TearingTheEngineDownEmptiesTheRegistry) {
  Console::Capture console;
  std::vector<std::string> log;
  {
    Engine first;
    CoroutineController::StartCoroutine(TestRoutines::WaitTen(log), "long");
    first.Step(0.1);
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("long"));
  }
  // The routine was still waiting when its engine went. A leftover entry would make the second
  // engine's start under "long" a refused duplicate.
  EXPECT_TRUE(CoroutineController::Coroutines.empty());

  Engine second;
  CoroutineController::StartCoroutine(TestRoutines::WaitTen(log), "long");
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("long"));
  // Instance must now give a worker for the second engine, listing the new routine once.
  EXPECT_EQ(CoroutineWorker::Instance().ActiveCoroutines(), std::vector<std::string>{"long"});
  EXPECT_TRUE(console.Lines().empty());
}

}  // namespace
}  // namespace makiru::kit_test
