/*
 * Drives one upgrade button, built from the game's template, through showing, buying, dimming,
 * pulsing and the max state. The button talks to the rest of the game through static state:
 * PlayerData holds money, levels and prices, GameConfig the tutorial hold and EconomyController
 * the count limit, which the base fixture sets to known values before each test. Levels, prices
 * and limits must be set before the button is built, because Init takes them in. Purchases happen
 * inside OnUpgradeClick, while dimming and pulsing follow from a per-frame check, so tests step
 * frames between changing the money and looking at the button.
 */
#include <gtest/gtest.h>

#include "game_ui/CurrencyElement.h"
#include "game_ui/UpgradeButtonBehaviour.h"
#include "game_ui/UpgradeUiTestSupport.h"
#include "platform/Prefab.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

// One button built from the game's button template, outside any panel.
class UpgradeButtonTest : public upgrade_test::UpgradeUiFixture {
 protected:
  // Builds the icon path from the title, so "Speed" gives "Icons/UpgradeSpeed". The title also
  // selects the saved level and price the button works on, so it must be Speed, Count or Income in
  // that exact case; the EXPECT on Init fails for others.
  UpgradeButtonBehaviour& Build(const std::string& title, int maximumLevel = 50) {
    const Prefab* prefab = engine.GetResources().LoadPrefab("UI/Elements/UpgradeButton");
    EXPECT_NE(prefab, nullptr);
    GameObject* object = engine.Instantiate(*prefab);
    auto* button = object->GetComponent<UpgradeButtonBehaviour>();
    Upgrade upgrade;
    upgrade.Title = title;
    upgrade.Icon = "Icons/Upgrade" + title;
    upgrade.MaximumLevel = maximumLevel;
    EXPECT_TRUE(button->Init(upgrade));
    return *button;
  }

  // The path is relative to the button, with a slash between child names, as in "Cost/Text". It
  // must exist in the template and carry a T, since both lookups are dereferenced directly.
  template <typename T>
  static T& Part(UpgradeButtonBehaviour& button, const std::string& path) {
    return *button.GetTransform().Find(path)->GetGameObject().GetComponent<T>();
  }
  static Button& Control(UpgradeButtonBehaviour& button) {
    return *button.GetGameObject().GetComponent<Button>();
  }
  // Returns the transform itself because the pulse scales it and Tweens::IsTweening finds a tween
  // by the address of its target.
  static Transform& Icon(UpgradeButtonBehaviour& button) {
    return *button.GetTransform().Find("Icon");
  }
};

TEST_F(UpgradeButtonTest, ShowsTheDefinitionTheSavedLevelAndThePriceOfTheNextLevel) {
  PlayerData::SetCurrentSpeedLevel(3);
  // The saved price keeps its fraction: 20 x 1.43 x 1.43 = 40.898, the price after two purchases,
  // which fits level 3. The button shows and charges the truncated 40.
  PlayerData::SetLastSpeedCost(40.898f);
  UpgradeButtonBehaviour& button = Build("Speed");

  EXPECT_EQ(Part<Text>(button, "Title/Text").GetText(), "Speed");
  EXPECT_EQ(Part<Image>(button, "Icon").Sprite(), "Icons/UpgradeSpeed");
  EXPECT_EQ(Part<Text>(button, "Level").GetText(), "lv3");
  EXPECT_EQ(button.Cost(), 40);
  EXPECT_EQ(Part<Text>(button, "Cost/Text").GetText(), "40");
  Frames(1);
  EXPECT_FALSE(Part<Text>(button, "Max").Enabled()) << "the first frame hides the max text";
}

struct AffordCase {
  // Added to the button's own price, so the cases hold whatever that price is.
  float moneyAboveCost;
  bool interactable;
  // Expected on each tinted part, texts and images alike.
  float alpha;
};

class UpgradeAffordabilityTest : public UpgradeButtonTest,
                                 public ::testing::WithParamInterface<AffordCase> {};

// The case 0.01 below the price would pass as affordable if money were rounded before the
// comparison, and the case at exactly the price would fail if the comparison were strict.
TEST_P(UpgradeAffordabilityTest, MoneyCoversThePriceFromTheExactAmountOn) {
  UpgradeButtonBehaviour& button = Build("Income");
  PlayerData::SetMoney(static_cast<float>(button.Cost()) + GetParam().moneyAboveCost);
  Frames(2);
  EXPECT_EQ(Control(button).Interactable(), GetParam().interactable);
  // "Max" is tinted too, although the first frame has hidden it: the colour is set whether or not
  // the text is enabled.
  for (const char* part : {"Title/Text", "Level", "Cost/Text", "Max"})
    EXPECT_FLOAT_EQ(Part<Text>(button, part).Color().a, GetParam().alpha) << part;
  for (const char* part : {"Icon", "Title", "Cost/Icon"})
    EXPECT_FLOAT_EQ(Part<Image>(button, part).Color().a, GetParam().alpha) << part;
  EXPECT_FLOAT_EQ(button.GetGameObject().GetComponent<Image>()->Color().a, 1)
      << "the button's background is not dimmed by the behaviour";
}

INSTANTIATE_TEST_SUITE_P(Money, UpgradeAffordabilityTest,
                         ::testing::Values(AffordCase{-1, false, 128.0f / 255},
                                           AffordCase{-0.01f, false, 128.0f / 255},
                                           AffordCase{0, true, 1}, AffordCase{500, true, 1}));

// No frame is stepped here, so each result must come from the press itself. The money goes 50 - 20
// = 30, then 30 - 28 = 2; charging the untruncated 28.6 would leave 1.4 instead.
TEST_F(UpgradeButtonTest, BuyingTakesThePriceSavesTheLevelAndAsksForTheNextPrice) {
  UpgradeButtonBehaviour& button = Build("Speed");
  ASSERT_EQ(button.Cost(), 20);
  PlayerData::SetMoney(50);
  int levelEvents = 0;
  // The handler captures a local by reference, so the connection is scoped to end with the test.
  const ScopedConnection subscription1 = PlayerData::SpeedLevelUpgraded.Add([&] { ++levelEvents; });

  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 30);
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 2);
  EXPECT_EQ(levelEvents, 1);
  EXPECT_EQ(button.CurrentLevel(), 2);
  EXPECT_EQ(button.Cost(), 28) << "20 x 1.43, truncated";
  EXPECT_EQ(Part<Text>(button, "Level").GetText(), "lv2");
  EXPECT_EQ(Part<Text>(button, "Cost/Text").GetText(), "28");

  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 2);
  EXPECT_EQ(button.Cost(), 40) << "the price grows once per purchase";

  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 2) << "money short: nothing is bought";
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 3);
  PlayerData::SpeedLevelUpgraded.Clear();
}

TEST_F(UpgradeButtonTest, PressesAreIgnoredWhileATutorialHoldsTheUpgrades) {
  // Count is the upgrade whose purchases report progress, so the empty report list below also
  // shows that the press was stopped before that point.
  UpgradeButtonBehaviour& button = Build("Count");
  PlayerData::SetMoney(1000);
  GameConfig::UpgradesAvailable = false;
  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 1000);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
  EXPECT_TRUE(reports.calls.empty());
  GameConfig::UpgradesAvailable = true;
}

// While a tutorial holds the upgrades a press buys nothing, so the button must not look as if
// it would: it is dimmed like an unaffordable one, and lights up (with its pulse) once the
// hold ends.
TEST_F(UpgradeButtonTest, ATutorialsHoldDimsTheButtonUntilItEnds) {
  UpgradeButtonBehaviour& button = Build("Income");
  // Far more than the price, so the hold alone can account for the dimming.
  PlayerData::SetMoney(1000);
  GameConfig::UpgradesAvailable = false;
  Frames(2);
  EXPECT_FALSE(Control(button).Interactable());
  EXPECT_FLOAT_EQ(Part<Text>(button, "Cost/Text").Color().a, 128.0f / 255);
  EXPECT_FLOAT_EQ(Part<Image>(button, "Icon").Color().a, 128.0f / 255);
  EXPECT_FALSE(button.IconAnimating());

  GameConfig::UpgradesAvailable = true;
  Frames(1);
  EXPECT_TRUE(Control(button).Interactable());
  EXPECT_FLOAT_EQ(Part<Text>(button, "Cost/Text").Color().a, 1);
  EXPECT_TRUE(button.IconAnimating()) << "the end of the hold is shown like new money";
}

// A coin bar whose text counts to the money over a second, as the game's bar does.
class FollowedCoinBarTest : public UpgradeButtonTest {
 protected:
  // Builds the bar from inline JSON with a single text child, "Amount", which serves as both the
  // currency text and the coin container.
  CurrencyElement& CreateBar() {
    GameObject* root = engine.Instantiate(Prefab::FromJson(
        {{"name", "CoinBar"},
         {"components",
          {{{"type", "CurrencyElement"}, {"currencyText", "Amount"}, {"coinContainer", "Amount"}}}},
         {"children", {{{"name", "Amount"}, {"components", {{{"type", "Text"}}}}}}}}));
    return *root->GetComponent<CurrencyElement>();
  }
};

TEST_F(FollowedCoinBarTest, TheButtonLightsUpWhenTheCountingBarReadsThePriceNotBefore) {
  UpgradeButtonBehaviour& button = Build("Speed");
  CurrencyElement& bar = CreateBar();
  // From here on the button goes by the amount the bar shows as well as by the money itself.
  button.FollowCoinBar(&bar);
  Frames(2);
  ASSERT_EQ(bar.ShownAmount(), 0);

  PlayerData::SetMoney(100);
  int framesShort = 0;
  // 120 frames of 10 ms make 1.2 s, enough for the one-second count to finish and leave some
  // frames at the full amount.
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    // Read after the step and compared in the same frame, so a button that lagged the bar by even
    // one frame would fail when the count crosses the price of 20.
    const bool shownCovers = bar.ShownAmount() >= button.Cost();
    ASSERT_EQ(Control(button).Interactable(), shownCovers)
        << "frame " << frame << ": the bar reads " << bar.ShownAmount() << " for a price of "
        << button.Cost();
    if (!shownCovers) ++framesShort;
  }
  EXPECT_GT(framesShort, 0) << "the money was there at once; the bar took a while to show it";
  EXPECT_EQ(bar.ShownAmount(), 100);
  EXPECT_TRUE(Control(button).Interactable());
}

// Counting down after a purchase, the bar still reads more than is left; a price above what is
// left dims the button at once, since a press could not pay it.
TEST_F(FollowedCoinBarTest, APriceAboveTheMoneyLeftDimsAtOnceWhileTheBarCountsDown) {
  UpgradeButtonBehaviour& button = Build("Speed");
  CurrencyElement& bar = CreateBar();
  button.FollowCoinBar(&bar);
  PlayerData::SetMoney(30);
  // Lets the count up to 30 finish, so that the bar starts its way down from a settled amount.
  Seconds(1.5);
  ASSERT_TRUE(Control(button).Interactable());
  PlayerData::SetMoney(10);
  // Two frames are 20 ms of a one-second count from 30 to 10, so the bar is still above the price
  // of 20 while the money is already below it.
  Frames(2);
  EXPECT_GT(bar.ShownAmount(), button.Cost()) << "the bar is still on its way down";
  EXPECT_FALSE(Control(button).Interactable());
}

struct ProgressCase {
  // Decides which upgrade the button is bound to, and with it whether a purchase reports progress.
  const char* title;
  // The reports one purchase must cause, in order; empty when it must cause none.
  std::vector<std::string> calls;
};

class UpgradeProgressTest : public UpgradeButtonTest,
                            public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(UpgradeProgressTest, OnlyCountPurchasesCloseAndOpenAProgressStep) {
  UpgradeButtonBehaviour& button = Build(GetParam().title);
  PlayerData::SetMoney(100);
  button.OnUpgradeClick();
  EXPECT_EQ(reports.calls, GetParam().calls);
  // Drops the first purchase's reports so that the check after the second press sees that press
  // alone.
  reports.calls.clear();
  PlayerData::SetMoney(0);
  button.OnUpgradeClick();
  EXPECT_TRUE(reports.calls.empty()) << "a press that buys nothing reports nothing";
}

// For Count the order matters: the running step is closed with status 1 before the next one is
// opened.
INSTANTIATE_TEST_SUITE_P(Upgrades, UpgradeProgressTest,
                         ::testing::Values(ProgressCase{"Count", {"stop 1", "start"}},
                                           ProgressCase{"Speed", {}}, ProgressCase{"Income", {}}));

TEST_F(UpgradeButtonTest, TheEconomysLimitReplacesTheCountMaximumOnly) {
  // 7 lies below all three maxima passed in, so a limit wrongly applied to Speed or Income would
  // show as 7 there.
  EconomyController::SlotCountLimit = 7;
  EXPECT_EQ(Build("Count", 60).Data().MaximumLevel, 7);
  EXPECT_EQ(Build("Speed", 50).Data().MaximumLevel, 50);
  EXPECT_EQ(Build("Income", 33).Data().MaximumLevel, 33);
}

TEST_F(UpgradeButtonTest, TheLastLevelPutsTheButtonInTheMaxStateForGood) {
  // Count starts at level 1, so a limit of 2 makes the first purchase the last one.
  EconomyController::SlotCountLimit = 2;
  UpgradeButtonBehaviour& button = Build("Count");
  PlayerData::SetMoney(1000);
  Frames(1);
  ASSERT_TRUE(Control(button).Interactable());

  button.OnUpgradeClick();
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 2);
  EXPECT_TRUE(button.IsMax());
  EXPECT_FALSE(Control(button).Interactable());
  EXPECT_TRUE(Part<Text>(button, "Max").Enabled());
  for (const char* part : {"Level", "Cost/Text"}) EXPECT_FALSE(Part<Text>(button, part).Enabled());
  for (const char* part : {"Title", "Cost/Icon"}) EXPECT_FALSE(Part<Image>(button, part).Enabled());
  EXPECT_TRUE(Part<Text>(button, "Title/Text").Enabled()) << "the title stays";
  // The level text is still updated although it is now disabled.
  EXPECT_EQ(Part<Text>(button, "Level").GetText(), "lv2");

  // One price out of 1000 leaves plenty, so if the per-frame check still ran, it would switch the
  // button back on.
  const float money = PlayerData::Money();
  Frames(3);
  EXPECT_FALSE(Control(button).Interactable()) << "no per-frame check in the max state";
  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), money);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 2);
}

// Neither a press nor a frame is needed: Init itself compares the saved level with the limit, and
// a level equal to the limit already counts as max.
TEST_F(UpgradeButtonTest, ASavedLevelAtTheLimitStartsInTheMaxState) {
  EconomyController::SlotCountLimit = 4;
  PlayerData::SetCurrentCountLevel(4);
  UpgradeButtonBehaviour& button = Build("Count");
  EXPECT_TRUE(button.IsMax());
  EXPECT_EQ(Part<Text>(button, "Level").GetText(), "lv4");
}

TEST_F(UpgradeButtonTest, TheIconPulsesOnceEachTimeTheButtonTurnsAffordable) {
  UpgradeButtonBehaviour& button = Build("Speed");
  Transform& icon = Icon(button);
  Frames(2);
  EXPECT_FALSE(button.IconAnimating());

  PlayerData::SetMoney(20);
  Frames(1);
  EXPECT_TRUE(button.IconAnimating());
  Seconds(0.1);
  const float midPulse = icon.LocalScale().x;
  EXPECT_GT(midPulse, 1.0f);
  // The pulse grows the icon by at most 0.2; the small margin absorbs float rounding.
  EXPECT_LE(midPulse, 1.2f + 1e-4f);
  Seconds(0.05);
  EXPECT_NE(icon.LocalScale().x, 1.0f) << "the pulse is not restarted every frame";

  // The pulse lasts 6 x 0.3 = 1.8 s and about 0.15 s has passed, so 2 s runs past its end.
  Seconds(2);  // six loops of 0.3 s
  EXPECT_FALSE(button.IconAnimating());
  EXPECT_FALSE(Tweens::IsTweening(&icon));
  Seconds(0.5);
  EXPECT_FALSE(button.IconAnimating()) << "still affordable: no second pulse";

  PlayerData::SetMoney(5);
  // The button must see the shortage in a frame of its own. Going from 5 to 25 between two frames
  // would look like money that never ran short, and no new pulse would start.
  Frames(1);
  PlayerData::SetMoney(25);
  Frames(1);
  EXPECT_TRUE(button.IconAnimating()) << "affordable again: a new pulse";
}

// The pulse follows the flash curve (with its default 1.7 flashes per loop the icon covers 57 %
// of its growth in a third of a loop, where a linear pulse covers a third) for six loops of
// 0.3 s there and back.
TEST_F(UpgradeButtonTest, ThePulseFlashesForSixLoopsOfAThirdOfASecond) {
  UpgradeButtonBehaviour& button = Build("Speed");
  const Transform& icon = Icon(button);
  Frames(2);
  PlayerData::SetMoney(20);
  Frames(1);  // the pulse starts at the end of this frame, after its tweens have run
  Frames(10);
  // 0.10 s into the first 0.3 s loop this gives 1 + 0.2 x 0.333 x 1.70158 = 1.113. A linear pulse
  // would be at 1.067, well outside the tolerance of 0.01.
  EXPECT_NEAR(icon.LocalScale().x, 1 + 0.2 * (0.10 / 0.3) * 1.70158, 0.01);
  // 10 + 165 frames put the pulse at 1.75 s, inside the sixth loop, which runs from 1.5 to 1.8 s
  // and brings the icon back towards its normal size.
  Frames(165);
  EXPECT_TRUE(button.IconAnimating()) << "the sixth loop is still under way";
  EXPECT_GT(icon.LocalScale().x, 1.01f);
  // Now at 1.81 s, just past the end, where the scale must be back at 1.
  Frames(6);
  EXPECT_FALSE(button.IconAnimating());
  EXPECT_FLOAT_EQ(icon.LocalScale().x, 1);
}

TEST_F(UpgradeButtonTest, ThePulseStopsWhenMoneyFallsShort) {
  UpgradeButtonBehaviour& button = Build("Speed");
  Transform& icon = Icon(button);
  Frames(1);
  PlayerData::SetMoney(20);
  Seconds(0.1);
  ASSERT_TRUE(button.IconAnimating());
  // Makes sure the icon is caught away from its normal size; otherwise the reset checked below
  // would prove nothing.
  ASSERT_NE(icon.LocalScale().x, 1.0f);

  // One below the price of 20, the smallest whole shortfall.
  PlayerData::SetMoney(19);
  Frames(1);
  EXPECT_FALSE(button.IconAnimating());
  EXPECT_FALSE(Tweens::IsTweening(&icon));
  EXPECT_EQ(icon.LocalScale(), Vector3::One());
}

TEST_F(UpgradeButtonTest, DisablingTheButtonStopsThePulse) {
  UpgradeButtonBehaviour& button = Build("Speed");
  Transform& icon = Icon(button);
  Frames(1);
  PlayerData::SetMoney(20);
  Seconds(0.1);
  ASSERT_TRUE(button.IconAnimating());
  // No frame follows, so deactivation itself must kill the tween and restore the scale.
  button.GetGameObject().SetActive(false);
  EXPECT_FALSE(Tweens::IsTweening(&icon));
  EXPECT_EQ(icon.LocalScale(), Vector3::One());
}

TEST_F(UpgradeButtonTest, ADefinitionThatNamesNoUpgradeIsRefused) {
  // Instantiated by hand because Build expects Init to succeed.
  const Prefab* prefab = engine.GetResources().LoadPrefab("UI/Elements/UpgradeButton");
  auto* button = engine.Instantiate(*prefab)->GetComponent<UpgradeButtonBehaviour>();
  Upgrade turbo;
  turbo.Title = "Turbo";
  EXPECT_FALSE(button->Init(turbo));
  EXPECT_TRUE(console.Contains(
      ConsoleChannel::Error,
      "UpgradeButtonBehaviour: the upgrade definition titled \"Turbo\" names no upgrade "
      "(Speed, Count or Income)"));

  // The enumeration ignores case, the saved level's property name does not.
  Upgrade lowerCase;
  lowerCase.Title = "count";
  // "count" gets past the enumeration but fails at the next step, where the title is put unchanged
  // between "Current" and "Level" to name the property.
  EXPECT_FALSE(button->Init(lowerCase));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "UpgradeButtonBehaviour: the upgrade definition titled \"count\" "
                               "has no saved level: PlayerData has no property "
                               "CurrentcountLevel"));
  // With ample money and two frames run, the failed binding is what must stop the purchase, and
  // the per-frame check must cope with an unbound button.
  PlayerData::SetMoney(1000);
  Frames(2);
  button->OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 1000) << "an unbound button buys nothing";
}

}  // namespace
}  // namespace makiru
