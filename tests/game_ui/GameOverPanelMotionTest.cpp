#include <gtest/gtest.h>

#include <string>

#include "game_ui/GameOverPanelTestSupport.h"

namespace makiru::test {
namespace {

// The panel's motions, each read part-way through, where the curve it follows is told apart
// from others: the top area drops in over 0.35 s accelerating (in-expo), then the shrunk
// elements grow over 0.2 s decelerating (out-expo); a claim counts the earned amount down to 0
// over 1 s of real time, fast at first (out-cubic).
class GameOverPanelMotionTest : public GameOverPanelFixture {
 protected:
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(Frame);
  }
  // Real time passes as fast as the game's in these tests; the count-down ignores the scale.
  void RunRealUntil(double time) {
    while (engine.Time().RealtimeSinceStartup() < time - 1e-9) engine.Step(Frame);
  }
};

TEST_F(GameOverPanelMotionTest, TheTopAreaDropsInAcceleratingThenTheElementsGrowDecelerating) {
  Build({.adsAvailable = false, .isLeaderboardActive = false});
  Open(true, 800);
  const RectTransform& top = Part<RectTransform>("Top");
  ASSERT_FLOAT_EQ(top.AnchoredPosition().y, GameOverPanel::TopAreaHiddenY);
  ASSERT_FALSE(panel->ShrinkedElements().empty());

  // 11 of the 21 frames of the drop: in-expo has covered 2^(10 × (11/21 - 1)) ≈ 3.7 %.
  StepFrames(11);
  EXPECT_NEAR(top.AnchoredPosition().y, GameOverPanel::TopAreaHiddenY * (1 - 0.0369), 1.5);
  StepFrames(10);
  EXPECT_FLOAT_EQ(top.AnchoredPosition().y, 0);

  // Half-way through the growth: out-expo has covered 1 - 2^-5 ≈ 96.9 % of it.
  StepFrames(6);
  for (const auto& element : panel->ShrinkedElements())
    EXPECT_NEAR(element->GetTransform().LocalScale().x, 0.96875, 0.01) << element->Name();
  StepFrames(6);
  for (const auto& element : panel->ShrinkedElements())
    EXPECT_FLOAT_EQ(element->GetTransform().LocalScale().x, 1) << element->Name();
}

TEST_F(GameOverPanelMotionTest, AClaimCountsTheEarnedAmountDownInOneSecondFastAtFirst) {
  Build({.adsAvailable = false, .isLeaderboardActive = false});
  Open(true, 800);
  Run(3);
  const Text& amount = Part<Text>("NoAdGroup/EarnedAmount/Amount");
  const double claimed = engine.Time().RealtimeSinceStartup();
  Tap("NoAdGroup/ClaimButton");

  // Half a second in, out-cubic leaves (1 - 0.5)^3 of the amount: 100 of 800.
  RunRealUntil(claimed + 0.5);
  EXPECT_NEAR(std::stoi(amount.GetText()), 100, 15) << amount.GetText();
  RunRealUntil(claimed + 1 + Frame);
  EXPECT_EQ(amount.GetText(), "0") << "counted down within the second";
}

}  // namespace
}  // namespace makiru::test
