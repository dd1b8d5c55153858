/*
 * Flies a row of coins from a start point to a bar on a simulated clock and checks when each coin
 * appears, rests and lands. CreateAnimator builds the scene from JSON for a given number of coins,
 * and Fly steps the engine in thousandths of a second while it records callback times and the last
 * moment each coin was active. Other tests step the engine themselves and look at positions in the
 * middle of the rest or the flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "game_ui/MovingCoinAnimator.h"
#include "platform/Json.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

class MovingCoinAnimatorTest : public test::GameUiFixture {
 protected:
  // The children and the paths handed to the animator use the same names, Coin_0 upwards, so both
  // arrays must stay in step. For 0 coins both are empty arrays, not null.
  MovingCoinAnimator& CreateAnimator(int coins) {
    Json coinObjects = Json::array(), paths = Json::array();
    for (int i = 0; i < coins; ++i) {
      coinObjects.push_back({{"name", "Coin_" + std::to_string(i)}});
      paths.push_back("Coin_" + std::to_string(i));
    }
    GameObject& root = Instantiate(
        {{"name", "Canvas"},
         {"children",
          {{{"name", "Coins"},
            {"components",
             {{{"type", "MovingCoinAnimator"}, {"coins", paths}, {"targetPosition", "CoinBar"}}}},
            {"children", coinObjects}},
           {{"name", "CoinBar"}, {"position", {500, 2000, 0}}},
           {{"name", "Claim"},
            {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {560, 400}}}}}}}}});
    engine.Step(kFrame);
    return *root.GetTransform().Find("Coins")->GetGameObject().GetComponent<MovingCoinAnimator>();
  }

  // Runs the flight in small frames, noting when each callback ran.
  void Fly(MovingCoinAnimator& animator, double seconds) {
    animator.Move([this] { firstAt.push_back(elapsed); }, [this] { lastAt.push_back(elapsed); });
    // Adding 0.5 before the cast rounds to the nearest frame count, since 3 / 0.001 may come out
    // just under 3000 and would be cut to 2999.
    const int frames = static_cast<int>(seconds / 0.001 + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine.Step(0.001);
      // The clock moves after the step, so a callback that runs inside the step records a time one
      // frame early. The tolerance of 0.005 leaves room for that.
      elapsed += 0.001;
      for (std::size_t c = 0; c < animator.Coins().size(); ++c)
        if (animator.Coins()[c]->ActiveSelf()) lastActive[c] = elapsed;
    }
  }

  double elapsed = 0;
  std::vector<double> firstAt, lastAt;
  std::map<std::size_t, double> lastActive;
};

TEST_F(MovingCoinAnimatorTest, TwelveCoinsBurstInTurnAndArriveAfterBurstPauseAndFlight) {
  MovingCoinAnimator& animator = CreateAnimator(12);
  for (const auto& coin : animator.Coins()) EXPECT_FALSE(coin->ActiveSelf());
  animator.SetInitialTransform(
      RectTransform::Of(animator.GetTransform().Parent()->Find("Claim")->GetGameObject()));
  Fly(animator, 3);

  // Coin i bursts after 0.05 (i + 1) s for 0.5 s, waits 0.2 s and flies 1 s.
  ASSERT_EQ(firstAt.size(), 1u);
  ASSERT_EQ(lastAt.size(), 1u);
  // 1.7 is 0.5 + 0.2 + 1. The first coin starts at 0.05 and lands at 1.75, the twelfth starts at
  // 0.05 x 12 = 0.6 and lands at 2.3.
  EXPECT_NEAR(firstAt[0], 0.05 + 1.7, 0.005);
  EXPECT_NEAR(lastAt[0], 0.6 + 1.7, 0.005);
  EXPECT_NEAR(lastActive[5], 0.3 + 1.7, 0.005);
  for (const auto& coin : animator.Coins()) {
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(coin->GetTransform().Position(), (Vector3{500, 2000, 0}));
  }
  EXPECT_FLOAT_EQ(animator.GetDuration(), 1);
  EXPECT_EQ(animator.GetTransform().Position(), (Vector3{560, 400, 0}))
      << "the burst starts at the initial transform";
}

TEST_F(MovingCoinAnimatorTest, BurstTargetsAreWholeUnitsAroundTheStart) {
  MovingCoinAnimator& animator = CreateAnimator(12);
  animator.Move(nullptr, nullptr);
  // Coin i rests at its burst target from 0.05 (i + 1) + 0.5 s for 0.2 s.
  std::map<std::size_t, Vector3> rests;
  double now = 0;
  Run(1.3, [&] {
    now += kFrame;
    // 0.6 is the burst of 0.5 plus half the rest of 0.2, so each coin is sampled in the frame
    // nearest the middle of its rest: coin 0 at 0.65 s, coin 11 at 1.2 s, just inside the run of
    // 1.3 s.
    for (std::size_t i = 0; i < animator.Coins().size(); ++i)
      if (std::fabs(now - (0.05 * static_cast<double>(i + 1) + 0.6)) < kFrame / 2)
        rests[i] = animator.Coins()[i]->GetTransform().LocalPosition();
  });
  ASSERT_EQ(rests.size(), 12u);
  for (const auto& [i, p] : rests) {
    EXPECT_EQ(p.x, std::floor(p.x)) << i;
    EXPECT_EQ(p.y, std::floor(p.y)) << i;
    EXPECT_GE(p.x, -150);
    EXPECT_LT(p.x, 150);
    EXPECT_GE(p.y, -150);
    EXPECT_LT(p.y, 150);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(animator.Coins()[i]->GetTransform().LocalScale(), (Vector3{5, 5, 5}));
  }
}

TEST_F(MovingCoinAnimatorTest, OneCoinRunsBothCallbacksFirstCoinFirst) {
  MovingCoinAnimator& animator = CreateAnimator(1);
  std::vector<std::string> calls;
  animator.Move([&] { calls.push_back("first"); }, [&] { calls.push_back("last"); });
  Run(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
}

// The flight starts slowly and speeds up (in-sine): half-way through its second, the coin has
// covered 1 - cos(45°) ≈ 29 % of the way to the bar.
TEST_F(MovingCoinAnimatorTest, ACoinFliesToTheBarSlowlyAtFirstThenFaster) {
  MovingCoinAnimator& animator = CreateAnimator(1);
  const Transform& coin = animator.Coins().front()->GetTransform();
  const Vector3 bar{500, 2000, 0};
  animator.Move(nullptr, nullptr);
  // Burst from 0.05 s to 0.55 s, then 0.2 s before the flight of 1 s.
  for (int i = 0; i < 700; ++i) engine.Step(0.001);
  // At 0.7 s the coin is at rest, so this is the point where the flight begins.
  const Vector3 from = coin.Position();
  // 0.7 + 0.55 = 1.25 s, which is 0.5 s into the flight that began at 0.75 s.
  for (int i = 0; i < 550; ++i) engine.Step(0.001);
  const float covered = (coin.Position() - from).Magnitude() / (bar - from).Magnitude();
  EXPECT_NEAR(covered, 1 - std::cos(3.14159265f / 4), 0.01f);
}

TEST_F(MovingCoinAnimatorTest, NoCoinsStartNothingAndNeverCallBack) {
  MovingCoinAnimator& animator = CreateAnimator(0);
  int calls = 0;
  animator.Move([&] { ++calls; }, [&] { ++calls; });
  Run(3);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace makiru
