/*
 * Checks the money bar: how its text counts towards a new total, how it shakes when funds are
 * short, and how it slides between two resting places. Money is set through the static PlayerData,
 * and the shake is triggered by raising a static event, so the bar is driven as a listener and not
 * called directly. The shown text and the stored total are checked separately, because the text
 * moves at once while the total follows only after a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "game/GameController.h"
#include "game_ui/CurrencyElement.h"
#include "numbers/KiloFormatter.h"
#include "platform/Json.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

class CurrencyElementTest : public test::GameUiFixture {
 protected:
  // A bar with its amount, resting places 1000 units to either side, created with `money`.
  CurrencyElement& CreateBar(float money) {
    // Money is set before the bar exists, so the bar starts on this amount instead of counting up
    // to it.
    PlayerData::SetMoney(money);
    GameObject& root =
        Instantiate({{"name", "CoinBar"},
                     {"components",
                      {{{"type", "CurrencyElement"},
                        {"currencyText", "Container/Amount"},
                        {"coinContainer", "Container"},
                        {"tweenLeftParent", "LeftRest"},
                        {"tweenRightParent", "RightRest"}}}},
                     {"children",
                      {{{"name", "Container"},
                        {"children", {{{"name", "Amount"}, {"components", {{{"type", "Text"}}}}}}}},
                       {{"name", "LeftRest"}, {"position", {-1000, 7, 0}}},
                       {{"name", "RightRest"}, {"position", {1000, 7, 0}}}}}});
    engine.Step(kFrame);  // the first frame subscribes
    return *root.GetComponent<CurrencyElement>();
  }

  static std::string Shown(const CurrencyElement& bar) {
    return bar.GetTransform()
        .Find("Container/Amount")
        ->GetGameObject()
        .GetComponent<Text>()
        ->GetText();
  }
  static Transform& Container(const CurrencyElement& bar) {
    return *bar.GetTransform().Find("Container");
  }
  // The amount a text shows, for texts of amounts below 10.000 (no letter).
  static int ShownNumber(const CurrencyElement& bar) {
    // The dot groups thousands, so "1.200" becomes 1200. A text with a letter suffix would lose
    // its scale here, since stoi stops at the first character that is not a digit.
    std::string digits;
    for (char c : Shown(bar))
      if (c != '.') digits += c;
    return std::stoi(digits);
  }
};

TEST_F(CurrencyElementTest, TheBarCountsThroughTheAmountsToTheNewTotalWithinOneSecond) {
  CurrencyElement& bar = CreateBar(950);
  EXPECT_EQ(Shown(bar), "950");

  PlayerData::SetMoney(1200);
  std::vector<int> shown;
  Run(1.0, [&] { shown.push_back(ShownNumber(bar)); });

  EXPECT_EQ(Shown(bar), "1.200");
  EXPECT_GT(shown.front(), 950);
  EXPECT_LT(shown.front(), 1000) << "the count starts near the old total";
  // Neighbouring values may be equal, as the whole number need not change on each frame, but the
  // count must never step back.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);
  EXPECT_EQ(bar.CurrentCoin(), 1200) << "the stored total catches up after one second";
}

// The first count is interrupted half-way, when the text already reads above 1100. The stored
// total is still 950, so the second count jumps back and starts from there, and only the final
// total of 2000 gets stored.
TEST_F(CurrencyElementTest, ASecondChangeCountsFromTheStoredTotalAndEndsOnTheFinalOne) {
  CurrencyElement& bar = CreateBar(950);
  PlayerData::SetMoney(1200);
  Run(0.5);
  const int halfway = ShownNumber(bar);
  ASSERT_GT(halfway, 1100);

  PlayerData::SetMoney(2000);
  engine.Step(kFrame);
  EXPECT_LT(ShownNumber(bar), 1000) << "the stored total is still 950";
  EXPECT_EQ(bar.CurrentCoin(), 950);

  Run(1.0);
  EXPECT_EQ(Shown(bar), "2.000");
  EXPECT_EQ(bar.CurrentCoin(), 2000);
}

TEST_F(CurrencyElementTest, MoneyIsTruncatedToAWholeNumberAndHugeAmountsReadAsTheLimit) {
  struct Case {
    float money;
    std::int64_t whole;
  };
  // Converting a float beyond this limit to a 64-bit integer is undefined in C++, so the two huge
  // cases, far above about 9.2e18, must read as the limit itself.
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  for (const Case c : {Case{1234.9f, 1234}, Case{0.99f, 0}, Case{3.4e38f, limit},
                       Case{std::numeric_limits<float>::max(), limit}}) {
    CurrencyElement& bar = CreateBar(c.money);
    EXPECT_EQ(Shown(bar), KiloFormatter::KiloFormat(c.whole)) << c.money;
    EXPECT_EQ(bar.CurrentCoin(), c.whole) << c.money;
    // The old bar is destroyed and a frame passes, so it is gone before the next case creates its
    // own.
    engine.Destroy(bar.GetGameObject());
    engine.Step(kFrame);
  }
}

TEST_F(CurrencyElementTest, CountingUpToHugeMoneyEndsOnTheLimitsText) {
  CurrencyElement& bar = CreateBar(5);
  PlayerData::SetMoney(std::numeric_limits<float>::max());
  Run(1.1);
  // The limit is 9223372036854775807; divided by a trillion and cut to a whole number, that is
  // 9223372.
  EXPECT_EQ(Shown(bar), "9223372T");
  EXPECT_EQ(bar.CurrentCoin(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(CurrencyElementTest, InsufficientFundsShakeTheBarAndItComesBackStraight) {
  CurrencyElement& bar = CreateBar(10);
  GameController::InsufficientFundOccured.Raise();
  engine.Step(kFrame);
  const float firstAngle = Container(bar).LocalEulerAngles().z;
  EXPECT_GT(firstAngle, 0.5f);
  EXPECT_LT(firstAngle, 5.0f);
  // Signed, so that the swing past straight reads as negative.
  const auto angle = [&] {
    // Euler angles read from 0 to 360, so a tilt of -5 degrees arrives as 355 and becomes 355 -
    // 360 = -5.
    const float z = Container(bar).LocalEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  float leastAngle = 360;
  Run(0.1, [&] { leastAngle = std::min(leastAngle, angle()); });
  EXPECT_LT(leastAngle, -3.5f) << "the swing reaches towards -5 degrees";
  EXPECT_GE(leastAngle, -5.01f);
  Run(0.3);
  // The rotation must be exactly the identity, not merely close, so repeated shakes cannot leave
  // the bar slightly tilted.
  EXPECT_EQ(Container(bar).LocalRotation(), Quaternion::Identity());
}

TEST_F(CurrencyElementTest, TheShakeSwingsThreeTimesFromFiveDegreesToMinusFive) {
  CurrencyElement& bar = CreateBar(10);
  const auto angle = [&] {
    const float z = Container(bar).LocalEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  GameController::InsufficientFundOccured.Raise();
  // Each swing starts again at +5 degrees: a jump back up between two frames.
  int swings = 1;
  float last = 5;
  // Within one swing the angle falls from +5 towards -5, so a rise of more than 5 degrees between
  // frames can only be a new swing. Counting starts at one because the first swing has no such
  // jump before it.
  Run(0.29, [&] {
    if (angle() > last + 5) ++swings;
    last = angle();
  });
  EXPECT_EQ(swings, 3);
  EXPECT_LT(angle(), -3.5f) << "the third swing is still under way";
  Run(0.05);
  EXPECT_EQ(Container(bar).LocalRotation(), Quaternion::Identity());
}

// The listener count shows that the bar has unsubscribed. The event and the money change that
// follow have no expectation of their own: they run for longer than a count takes, to show that
// nothing reaches the destroyed bar.
TEST_F(CurrencyElementTest, ADestroyedBarNoLongerListens) {
  CurrencyElement& bar = CreateBar(10);
  const std::size_t listeners = GameController::InsufficientFundOccured.Count();
  engine.Destroy(bar.GetGameObject());
  engine.Step(kFrame);
  EXPECT_EQ(GameController::InsufficientFundOccured.Count(), listeners - 1);
  GameController::InsufficientFundOccured.Raise();
  PlayerData::SetMoney(50);
  Run(1.1);
}

TEST_F(CurrencyElementTest, SlidingLeftTwiceMovesOnceAndSlidingRightMovesBack) {
  CurrencyElement& bar = CreateBar(10);
  const float startX = Container(bar).LocalPosition().x;
  bar.TweenLeftCoinView();
  Run(0.3);
  // The second call comes while the first slide is under way. If it started another slide, the
  // container would end up further than 300 units from its start.
  bar.TweenLeftCoinView();
  Run(0.5);  // the slide is over, the move to the resting place 0.1 s away
  EXPECT_FLOAT_EQ(Container(bar).LocalPosition().x, startX - 300);
  Run(0.2);
  EXPECT_EQ(bar.BarPosition(), CoinBarPos::CoinBarLeft);
  EXPECT_EQ(Container(bar).Position(), (Vector3{-1000, 7, 0}));

  bar.TweenRightCoinView();
  Run(0.8);
  // The slide back starts from the resting place at -1000, so 300 units to the right gives -700
  // before the final move to 1000.
  EXPECT_FLOAT_EQ(Container(bar).LocalPosition().x, -1000 + 300);
  Run(0.2);
  EXPECT_EQ(bar.BarPosition(), CoinBarPos::CoinBarRight);
  EXPECT_EQ(Container(bar).Position(), (Vector3{1000, 7, 0}));
}

}  // namespace
}  // namespace makiru
