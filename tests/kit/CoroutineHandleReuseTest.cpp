// The runner keeps the handles and registry entries of ended routines for the next start. What
// a holder of a handle can see must not change by that: a kept pointer keeps its handle out of
// reuse, a weak one expires, a handler left on an ended routine's Finished hears nothing of the
// next routine, and what a routine and its callback hold is let go when the routine ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "TestRoutines.h"
#include "kit/CoroutineController.h"

namespace makiru::kit_test {
namespace {

using CoroutineHandleReuseTest = KitFixture;

// Keeps what the runner announces: a strong and a weak pointer to each started handle.
struct Announced {
  Announced() {
    subscription = CoroutineController::CoroutineStarted.Add([this](ZelCoroutine& coroutine) {
      strong.push_back(coroutine.shared_from_this());
      weak.push_back(coroutine.shared_from_this());
    });
  }
  std::vector<std::shared_ptr<ZelCoroutine>> strong;
  std::vector<std::weak_ptr<ZelCoroutine>> weak;
  ScopedConnection subscription;
};

TEST_F(CoroutineHandleReuseTest, AHandleSomebodyHoldsIsNotReusedAndAWeakOneExpires) {
  Announced announced;
  int steps = 0;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 1), "first");
  Frames(3);
  ASSERT_EQ(announced.strong.size(), 1u);
  ASSERT_FALSE(CoroutineController::IsCoroutineRunning("first"));

  // Held: the next start must get another handle.
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 1), "second");
  ASSERT_EQ(announced.strong.size(), 2u);
  EXPECT_NE(announced.strong[0].get(), announced.strong[1].get());
  EXPECT_EQ(announced.strong[0]->Key, "first") << "the held handle is left as it ended";
  EXPECT_FALSE(announced.strong[0]->Running());
  Frames(3);

  // Let go of: the next starts may reuse them, and the weak pointers of the earlier uses expire.
  announced.strong.clear();
  EXPECT_TRUE(announced.weak[0].expired());
  EXPECT_TRUE(announced.weak[1].expired());
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 2), "third");
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 2), "fourth");
  ASSERT_EQ(announced.weak.size(), 4u);
  EXPECT_TRUE(announced.weak[0].expired());
  EXPECT_TRUE(announced.weak[1].expired());
  EXPECT_EQ(announced.strong[0]->Key, "third");
  EXPECT_EQ(announced.strong[1]->Key, "fourth");
  EXPECT_TRUE(announced.strong[0]->Running()) << "a reused handle starts afresh";
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("third"));

  Frames(5);
  EXPECT_EQ(steps, 1 + 1 + 2 + 2) << "every routine ran all its steps";
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("third"));
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("fourth"));
}

TEST_F(CoroutineHandleReuseTest, AHandlerLeftOnAnEndedRoutineHearsNothingOfTheNext) {
  int steps = 0;
  std::vector<std::string> heard;
  std::vector<const ZelCoroutine*> handles;
  const ScopedConnection started = CoroutineController::CoroutineStarted.Add(
      [&handles](ZelCoroutine& coroutine) { handles.push_back(&coroutine); });
  ScopedConnection left;
  {
    const ScopedConnection once =
        CoroutineController::CoroutineStarted.Add([&](ZelCoroutine& coroutine) {
          left = coroutine.Finished.Add([&heard](ZelCoroutine& ended, bool isStopped) {
            heard.push_back(ended.Key + (isStopped ? ":stopped" : ":ended"));
          });
        });
    CoroutineController::StartCoroutine(TestRoutines::Count(steps, 1), "first");
  }
  Frames(3);
  ASSERT_EQ(heard, std::vector<std::string>{"first:ended"});

  RunnerEvents events;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 1), "second");
  CoroutineController::StopCoroutine("second");
  Frames(3);
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_EQ(handles[0], handles[1]) << "the second routine runs on the first one's handle";
  EXPECT_EQ(heard, std::vector<std::string>{"first:ended"});
  EXPECT_FALSE(left.Connected()) << "the ended routine's subscriptions end with it";
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started:second", "finished:second:stopped"}));
}

TEST_F(CoroutineHandleReuseTest, WhatARoutineAndItsCallbackHoldIsLetGoWhenItEnds) {
  auto byRoutine = std::make_shared<int>(0);
  auto byCallback = std::make_shared<int>(0);
  auto holdOn = [](std::shared_ptr<int> held) -> Routine {
    co_yield Wait::NextFrame();
    ++*held;
  };
  CoroutineController::StartCoroutine(holdOn(byRoutine), "held", false,
                                      [byCallback](bool) { ++*byCallback; });
  EXPECT_EQ(byRoutine.use_count(), 2);
  EXPECT_EQ(byCallback.use_count(), 2);
  Frames(4);
  EXPECT_EQ(*byRoutine, 1);
  EXPECT_EQ(*byCallback, 1);
  EXPECT_EQ(byRoutine.use_count(), 1) << "the kept handle holds no routine";
  EXPECT_EQ(byCallback.use_count(), 1) << "the kept handle holds no callback";
}

TEST_F(CoroutineHandleReuseTest, TheRunnersOwnLinesAreWrittenWhenItsThresholdLetsThemThrough) {
  CoroutineController::Log.SetDebugLevel(DebugLevels::Debug);
  int steps = 0;
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 5), "talk");
  CoroutineController::StartCoroutine(TestRoutines::Count(steps, 5), "talk", true);
  CoroutineController::StopCoroutine("talk");
  const std::string debug = "[DEBUG] ";
  EXPECT_EQ(
      console.Lines(),
      (std::vector<ConsoleLine>{
          {ConsoleChannel::Warning, debug + RunnerError("Coroutine will be started. Key: talk")},
          {ConsoleChannel::Info,
           RunnerError("Coroutine already exists! It will be OVERRIDEN! Key: talk")},
          {ConsoleChannel::Warning, debug + RunnerError("Coroutine is STOPPED! Key: talk")},
          {ConsoleChannel::Warning, debug + RunnerError("Coroutine will be started. Key: talk")},
          {ConsoleChannel::Warning, debug + RunnerError("Coroutine is STOPPED! Key: talk")},
      }));
}

}  // namespace
}  // namespace makiru::kit_test
