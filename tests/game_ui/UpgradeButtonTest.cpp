/*
 * Drives a single upgrade button through its life: it is built from a definition, shows level and
 * price, buys on a press and changes its look as the money changes. Saved levels, prices and money
 * live in PlayerData and the count limit in a static field, so a test sets what Init reads before
 * calling Build. The button compares money with the price once per frame, so a test runs a frame
 * after changing the money before it looks at the button's state. Presses are made by calling
 * OnUpgradeClick directly.
 */
#include <gtest/gtest.h>

#include "game_ui/UpgradeButtonBehaviour.h"
#include "game_ui/UpgradeUiTestSupport.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

// One button built from the game's button template, outside any panel.
class UpgradeButtonTest : public upgrade_test::UpgradeUiFixture {
 protected:
  // Init reads the saved level and price, so a test that needs other values must store them in
  // PlayerData before this call. The icon path is derived from the title.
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

  // Reaches a child by its path and takes a component from it. Neither step is checked for null,
  // so the path must exist in the template and the child must carry a T.
  template <typename T>
  static T& Part(UpgradeButtonBehaviour& button, const std::string& path) {
    return *button.GetTransform().Find(path)->GetGameObject().GetComponent<T>();
  }
  static Button& Control(UpgradeButtonBehaviour& button) {
    return *button.GetGameObject().GetComponent<Button>();
  }
  static Transform& Icon(UpgradeButtonBehaviour& button) {
    return *button.GetTransform().Find("Icon");
  }
};

TEST_F(UpgradeButtonTest, ShowsTheDefinitionTheSavedLevelAndThePriceOfTheNextLevel) {
  PlayerData::SetCurrentSpeedLevel(3);
  // 40.898 is 20 x 1.43 x 1.43, the price after two purchases with its fraction kept; the button
  // shows the whole part, 40.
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

// The offset is added to the button's own price, so the cases hold whatever that price is. Alpha
// is what the texts and images on the button should have, not its background.
struct AffordCase {
  float moneyAboveCost;
  bool interactable;
  float alpha;
};

class UpgradeAffordabilityTest : public UpgradeButtonTest,
                                 public ::testing::WithParamInterface<AffordCase> {};

TEST_P(UpgradeAffordabilityTest, MoneyCoversThePriceFromTheExactAmountOn) {
  UpgradeButtonBehaviour& button = Build("Income");
  PlayerData::SetMoney(static_cast<float>(button.Cost()) + GetParam().moneyAboveCost);
  Frames(2);
  EXPECT_EQ(Control(button).Interactable(), GetParam().interactable);
  for (const char* part : {"Title/Text", "Level", "Cost/Text", "Max"})
    EXPECT_FLOAT_EQ(Part<Text>(button, part).Color().a, GetParam().alpha) << part;
  for (const char* part : {"Icon", "Title", "Cost/Icon"})
    EXPECT_FLOAT_EQ(Part<Image>(button, part).Color().a, GetParam().alpha) << part;
  EXPECT_FLOAT_EQ(button.GetGameObject().GetComponent<Image>()->Color().a, 1)
      << "the button's background is not dimmed by the behaviour";
}

// A hundredth short is still short, and the exact price is enough. A dimmed part has alpha 128 of
// 255, about 0.5.
INSTANTIATE_TEST_SUITE_P(Money, UpgradeAffordabilityTest,
                         ::testing::Values(AffordCase{-1, false, 128.0f / 255},
                                           AffordCase{-0.01f, false, 128.0f / 255},
                                           AffordCase{0, true, 1}, AffordCase{500, true, 1}));

TEST_F(UpgradeButtonTest, BuyingTakesThePriceSavesTheLevelAndAsksForTheNextPrice) {
  UpgradeButtonBehaviour& button = Build("Speed");
  ASSERT_EQ(button.Cost(), 20);
  // 50 pays for 20 and then 28, which leaves 2, too little for the third price of 40.
  PlayerData::SetMoney(50);
  int levelEvents = 0;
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
  UpgradeButtonBehaviour& button = Build("Count");
  PlayerData::SetMoney(1000);
  // A static flag that outlives the test, so it is set back at the end. The checks in between are
  // EXPECT and not ASSERT, since a failed ASSERT would return before that.
  GameConfig::UpgradesAvailable = false;
  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 1000);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
  EXPECT_TRUE(reports.calls.empty());
  GameConfig::UpgradesAvailable = true;
}

// The reports expected after one purchase, in order; an empty list means the purchase reports
// nothing.
struct ProgressCase {
  const char* title;
  std::vector<std::string> calls;
};

class UpgradeProgressTest : public UpgradeButtonTest,
                            public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(UpgradeProgressTest, OnlyCountPurchasesCloseAndOpenAProgressStep) {
  UpgradeButtonBehaviour& button = Build(GetParam().title);
  PlayerData::SetMoney(100);
  button.OnUpgradeClick();
  EXPECT_EQ(reports.calls, GetParam().calls);
  reports.calls.clear();
  // Without money the second press cannot buy, so a report made for the press itself would show up
  // here.
  PlayerData::SetMoney(0);
  button.OnUpgradeClick();
  EXPECT_TRUE(reports.calls.empty()) << "a press that buys nothing reports nothing";
}

INSTANTIATE_TEST_SUITE_P(Upgrades, UpgradeProgressTest,
                         ::testing::Values(ProgressCase{"Count", {"stop 1", "start"}},
                                           ProgressCase{"Speed", {}}, ProgressCase{"Income", {}}));

TEST_F(UpgradeButtonTest, TheEconomysLimitReplacesTheCountMaximumOnly) {
  EconomyController::SlotCountLimit = 7;
  EXPECT_EQ(Build("Count", 60).Data().MaximumLevel, 7);
  EXPECT_EQ(Build("Speed", 50).Data().MaximumLevel, 50);
  EXPECT_EQ(Build("Income", 33).Data().MaximumLevel, 33);
}

TEST_F(UpgradeButtonTest, TheLastLevelPutsTheButtonInTheMaxStateForGood) {
  // From level 1, a limit of 2 leaves room for exactly one purchase.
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
  EXPECT_EQ(Part<Text>(button, "Level").GetText(), "lv2");

  const float money = PlayerData::Money();
  Frames(3);
  EXPECT_FALSE(Control(button).Interactable()) << "no per-frame check in the max state";
  button.OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), money);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 2);
}

TEST_F(UpgradeButtonTest, ASavedLevelAtTheLimitStartsInTheMaxState) {
  EconomyController::SlotCountLimit = 4;
  // Stored before Build, so the max state comes from Init and not from a purchase.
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
  EXPECT_LE(midPulse, 1.2f + 1e-4f);
  Seconds(0.05);
  EXPECT_NE(icon.LocalScale().x, 1.0f) << "the pulse is not restarted every frame";

  // 6 x 0.3 s = 1.8 s, so 2 s are enough for the whole pulse to end.
  Seconds(2);  // six loops of 0.3 s
  EXPECT_FALSE(button.IconAnimating());
  EXPECT_FALSE(Tweens::IsTweening(&icon));
  Seconds(0.5);
  EXPECT_FALSE(button.IconAnimating()) << "still affordable: no second pulse";

  // The frame between the two amounts matters: without it the button would not see the shortage,
  // and 25 would count as still affordable.
  PlayerData::SetMoney(5);
  Frames(1);
  PlayerData::SetMoney(25);
  Frames(1);
  EXPECT_TRUE(button.IconAnimating()) << "affordable again: a new pulse";
}

TEST_F(UpgradeButtonTest, ThePulseStopsWhenMoneyFallsShort) {
  UpgradeButtonBehaviour& button = Build("Speed");
  Transform& icon = Icon(button);
  Frames(1);
  PlayerData::SetMoney(20);
  Seconds(0.1);
  ASSERT_TRUE(button.IconAnimating());
  // The icon must be away from its normal scale here, or the later check for a scale of one would
  // prove nothing.
  ASSERT_NE(icon.LocalScale().x, 1.0f);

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
  // No frame runs after this, so the tween must end and the scale return within the call itself.
  button.GetGameObject().SetActive(false);
  EXPECT_FALSE(Tweens::IsTweening(&icon));
  EXPECT_EQ(icon.LocalScale(), Vector3::One());
}

TEST_F(UpgradeButtonTest, ADefinitionThatNamesNoUpgradeIsRefused) {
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
  // Here the upgrade type is found, but the property name is built from the title as written, so
  // the lookup of the saved level fails instead.
  EXPECT_FALSE(button->Init(lowerCase));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "UpgradeButtonBehaviour: the upgrade definition titled \"count\" "
                               "has no saved level: PlayerData has no property "
                               "CurrentcountLevel"));
  // Both definitions were refused, so the button has no upgrade behind it; frames and a press must
  // still leave the money alone, however much there is.
  PlayerData::SetMoney(1000);
  Frames(2);
  button->OnUpgradeClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 1000) << "an unbound button buys nothing";
}

}  // namespace
}  // namespace makiru
