/*
 * Counts a number shown in a text from one value to another and checks the text after a known
 * number of frames. Frames steps the engine by 0.1 s at a time, so the share added per frame is
 * the frame time divided by the duration, and expected texts can be worked out by hand. Further
 * tests interrupt the count by a new target, a hidden text or destruction, and check that its
 * callback stays silent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game_ui/ScientificNumberAnimator.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

class ScientificNumberAnimatorTest : public ::testing::Test {
 protected:
  ScientificNumberAnimatorTest() : text(engine.CreateGameObject("Money").AddComponent<Text>()) {}

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.1);
  }

  // Declared before the text, because members are built in this order and the text is created
  // through the engine.
  Engine engine;
  Text& text;
};

TEST_F(ScientificNumberAnimatorTest, CountsToTheTargetAndLandsOnItExactly) {
  ScientificNumberAnimator animator(text, ScientificFloat(1, 3));
  EXPECT_EQ(text.GetText(), "1k") << "the start value, in the short form";

  std::vector<std::string> order;
  const ScopedConnection subscription1 =
      animator.UpdateComplete.Add([&] { order.push_back("event"); });
  Frames(1);  // a frame time of 0.1 s for the first share
  animator.UpdateValue(ScientificFloat(2, 3), 0.5f, [&] { order.push_back("callback"); });
  // 0.1 / 0.5 is a fifth of the way from 1000 to 2000, so 200 is added inside UpdateValue itself;
  // two more frames make 1.6k.
  EXPECT_EQ(text.GetText(), "1.2k") << "the first share is added at once";

  Frames(2);
  EXPECT_EQ(text.GetText(), "1.6k");
  EXPECT_TRUE(animator.Animating());
  Frames(5);
  EXPECT_EQ(text.GetText(), "2k");
  EXPECT_EQ(animator.Value(), ScientificFloat(2, 3));
  EXPECT_FALSE(animator.Animating());
  EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));
}

TEST_F(ScientificNumberAnimatorTest, CountsDownAsWell) {
  ScientificNumberAnimator animator(text, ScientificFloat(5, 6));
  animator.UpdateValue(ScientificFloat(1, 6), 0.2f);
  Frames(5);
  EXPECT_EQ(text.GetText(), "1m");
}

TEST_F(ScientificNumberAnimatorTest, ANewCountStopsTheRunningOne) {
  ScientificNumberAnimator animator(text, ScientificFloat(1, 3));
  int firstDone = 0, secondDone = 0;
  Frames(1);
  animator.UpdateValue(ScientificFloat(9, 3), 1.0f, [&] { ++firstDone; });
  Frames(2);
  animator.UpdateValue(ScientificFloat(5, 2), 0.3f, [&] { ++secondDone; });
  // 20 frames are 2 s, longer than the first count's full second, so its callback would have run
  // by now had that count gone on.
  Frames(20);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(text.GetText(), "500");
}

TEST_F(ScientificNumberAnimatorTest, NoTimeLandsOnTheTargetAtOnce) {
  ScientificNumberAnimator animator(text, ScientificFloat(1, 3));
  int done = 0;
  // No frame runs before the checks, so a duration of 0 must finish inside the call.
  animator.UpdateValue(ScientificFloat(1.25f, 6), 0, [&] { ++done; });
  EXPECT_EQ(text.GetText(), "1.25m");
  EXPECT_EQ(done, 1);
}

TEST_F(ScientificNumberAnimatorTest, UsesTheFormatterItIsGiven) {
  ScientificNumberAnimator animator(text, ScientificFloat(1.5f, 3),
                                    [](const ScientificFloat& v) { return "$" + v.ToString(); });
  EXPECT_EQ(text.GetText(), "$1.5E+3");
  animator.SetFormat({});
  EXPECT_EQ(text.GetText(), "1.5k") << "without one, the default formatter";
}

TEST_F(ScientificNumberAnimatorTest, DestroyingTheAnimatorStopsItsCount) {
  auto animator = std::make_unique<ScientificNumberAnimator>(text, ScientificFloat(1, 3));
  int done = 0;
  animator->UpdateValue(ScientificFloat(2, 3), 0.5f, [&] { ++done; });
  // Read after UpdateValue, since that call may already change the text.
  const std::string shown = text.GetText();
  animator.reset();
  Frames(10);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(text.GetText(), shown);
}

TEST_F(ScientificNumberAnimatorTest, AHiddenTextEndsTheCountWithoutCallbacks) {
  ScientificNumberAnimator animator(text, ScientificFloat(1, 3));
  int done = 0;
  animator.UpdateValue(ScientificFloat(2, 3), 0.5f, [&] { ++done; });
  text.GetGameObject().SetActive(false);
  Frames(10);
  EXPECT_FALSE(animator.Animating());
  EXPECT_EQ(done, 0);
}

TEST_F(ScientificNumberAnimatorTest, DisposeRaisesUpdateComplete) {
  ScientificNumberAnimator animator(text, ScientificFloat(1, 3));
  int raised = 0;
  const ScopedConnection subscription2 = animator.UpdateComplete.Add([&] { ++raised; });
  animator.Dispose();
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace makiru
