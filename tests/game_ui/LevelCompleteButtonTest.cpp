/*
 * Tests the button that sells the completion of a level: when it is offered, what it costs, when
 * it can be pressed and what a purchase changes. The fixture sets up a controller holding a live
 * level and records the completion signal, while Create builds the element from JSON and runs one
 * frame. The offer depends on the slot limit, a plain static field, and on the count level in the
 * player data, so tests set these before Create or raise the signal that makes the element look
 * again. Clicks go straight to OnClick, past the button component.
 */
#include <gtest/gtest.h>

#include "game/CutterController.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game_ui/LevelCompleteButtonElement.h"
#include "game_ui/UpgradeUiTestSupport.h"

namespace makiru {
namespace {

// The element as the in-game panel lays it out, a live level and the controller holding it.
class LevelCompleteButtonTest : public upgrade_test::UpgradeUiFixture {
 protected:
  LevelCompleteButtonTest() {
    auto& game = engine.CreateGameObject("InGame").AddComponent<InGameController>();
    level = &engine.CreateGameObject("Level").AddComponent<LevelBehaviour>();
    game.SetCurrentLevel(level);
    _completions =
        LevelBehaviour::Completed.Add([this](bool success) { completions.push_back(success); });
  }
  // Kept as a member because the connection has to last through the test body; its listener writes
  // into this fixture.
  ScopedConnection _completions;

  LevelCompleteButtonElement& Create() {
    // The paths in the element's fields start at its own object. The button is built as not
    // interactable, so a test that finds it interactable knows the element made it so.
    const Json text = {{"type", "Text"}};
    GameObject* object = engine.Instantiate(Prefab::FromJson(
        {{"name", "LevelCompleteButton"},
         {"components",
          {{{"type", "LevelCompleteButtonElement"},
            {"content", "Content"},
            {"button", "Content"},
            {"costText", "Content/Cost"},
            {"graphics", {"Content", "Content/Caption"}}}}},
         {"children",
          {{{"name", "Content"},
            {"components", {{{"type", "Image"}}, {{"type", "Button"}, {"interactable", false}}}},
            {"children",
             {{{"name", "Caption"}, {"components", {text}}},
              {{"name", "Cost"}, {"components", {text}}}}}}}}}));
    element = object->GetComponent<LevelCompleteButtonElement>();
    Frames(1);
    return *element;
  }

  // Every slot open: the count level at the level's limit.
  static void OpenEverySlot(int limit) {
    // The limit comes first because setting the count raises CountLevelUpgraded, and an element
    // already listening compares the two at that moment.
    EconomyController::SlotCountLimit = limit;
    PlayerData::SetCurrentCountLevel(limit);
  }

  GameObject& Content() const { return *element->Content(); }
  Button& Control() const { return *Content().GetComponent<Button>(); }
  Text& Part(const std::string& path) const {
    return *element->GetTransform().Find(path)->GetGameObject().GetComponent<Text>();
  }

  LevelBehaviour* level;
  LevelCompleteButtonElement* element = nullptr;
  std::vector<bool> completions;
};

TEST_F(LevelCompleteButtonTest, IsHiddenUntilTheCountReachesTheSlotLimit) {
  EconomyController::SlotCountLimit = 3;
  PlayerData::SetCurrentCountLevel(2);
  LevelCompleteButtonElement& button = Create();
  EXPECT_FALSE(Content().ActiveSelf());
  EXPECT_FALSE(button.Active());

  PlayerData::SetCurrentCountLevel(3);  // raises CountLevelUpgraded
  EXPECT_TRUE(Content().ActiveSelf());
  EXPECT_TRUE(button.Active());
}

TEST_F(LevelCompleteButtonTest, IsOfferedOnItsFirstFrameWhenEverySlotIsAlreadyOpen) {
  OpenEverySlot(10);
  // Create has run just one frame and no signal is raised after it, so the element must check the
  // count by itself on starting.
  EXPECT_TRUE(Create().Active());
}

TEST_F(LevelCompleteButtonTest, IsOfferedOnceTheCutterKnowsTheLimitOfAResumedLevel) {
  PlayerData::SetCurrentCountLevel(10);
  // A count of 10 is already above 0, yet the button must not be offered: a limit of 0 does not
  // count as reached.
  EconomyController::SlotCountLimit = 0;  // not yet set by the cutter
  LevelCompleteButtonElement& button = Create();
  ASSERT_FALSE(button.Active());
  EconomyController::SlotCountLimit = 10;
  // Assigning the limit notifies nobody; this signal is what makes the element compare again.
  CutterController::CutterInitialized.Raise();
  EXPECT_TRUE(button.Active());
}

struct PriceCase {
  int limit;
  int price;
  const char* text;
};

class LevelCompletePriceTest : public LevelCompleteButtonTest,
                               public ::testing::WithParamInterface<PriceCase> {};

TEST_P(LevelCompletePriceTest, ThePriceRisesFromCountLevel45On) {
  // Sets both the limit and the count level, so each case tests the price at that count.
  OpenEverySlot(GetParam().limit);
  LevelCompleteButtonElement& button = Create();
  EXPECT_EQ(button.Cost(), GetParam().price);
  EXPECT_EQ(Part("Content/Cost").GetText(), GetParam().text);
}

// 44 and 45 are the two sides of the price step. The higher price still fits in an int, whose
// largest value is 2,147,483,647.
INSTANTIATE_TEST_SUITE_P(Limits, LevelCompletePriceTest,
                         ::testing::Values(PriceCase{12, 6'500'000, "6.5M"},
                                           PriceCase{44, 6'500'000, "6.5M"},
                                           PriceCase{45, 2'100'000'000, "2.1B"},
                                           PriceCase{60, 2'100'000'000, "2.1B"}));

struct MoneyCase {
  float money;
  bool affordable;
};

class LevelCompleteMoneyTest : public LevelCompleteButtonTest,
                               public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(LevelCompleteMoneyTest, TheExactPriceIsEnough) {
  OpenEverySlot(20);
  Create();
  PlayerData::SetMoney(GetParam().money);
  Frames(1);
  // Too little money dims the image, the caption and the cost alike to an alpha of about 0.5,
  // though the cost text is not in the template's graphics list.
  const float alpha = GetParam().affordable ? 1.0f : 128.0f / 255;
  EXPECT_EQ(Control().Interactable(), GetParam().affordable);
  EXPECT_FLOAT_EQ(Part("Content/Cost").Color().a, alpha);
  EXPECT_FLOAT_EQ(Part("Content/Caption").Color().a, alpha);
  EXPECT_FLOAT_EQ(Content().GetComponent<Image>()->Color().a, alpha);

  // Called directly, this bypasses the button's interactable state, so the element itself has to
  // refuse when the money is short.
  element->OnClick();
  Frames(2);
  EXPECT_EQ(completions.size(), GetParam().affordable ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Money, LevelCompleteMoneyTest,
                         ::testing::Values(MoneyCase{6'499'999, false}, MoneyCase{6'500'000, true},
                                           MoneyCase{7'000'000, true}));

TEST_F(LevelCompleteButtonTest, BuyingTakesThePriceAndCompletesTheLevelAsASuccess) {
  OpenEverySlot(20);
  LevelCompleteButtonElement& button = Create();
  PlayerData::SetMoney(6'600'000);
  Frames(1);
  button.OnClick();
  // 6,600,000 less the price of 6,500,000. The money and the offer change within the click; the
  // completion is checked two frames later.
  EXPECT_FLOAT_EQ(PlayerData::Money(), 100'000);
  EXPECT_FALSE(button.Active());
  EXPECT_FALSE(Control().Interactable());
  EXPECT_TRUE(Content().ActiveSelf()) << "bought, it stays in sight, dimmed";
  Frames(2);
  EXPECT_EQ(completions, std::vector<bool>{true});

  // Plenty for a second purchase, so only the ended offer can keep the button off and the click
  // without effect.
  PlayerData::SetMoney(20'000'000);
  Frames(1);
  EXPECT_FALSE(Control().Interactable()) << "no longer offered";
  button.OnClick();
  Frames(2);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 20'000'000);
}

TEST_F(LevelCompleteButtonTest, MoneyThatRoundsToThePriceIsNotTakenBelowZero) {
  OpenEverySlot(20);
  LevelCompleteButtonElement& button = Create();
  PlayerData::SetMoney(6'499'999.5f);  // seven significant digits make it 6.5 x 10^6
  button.OnClick();
  // The amount rounds up to the price and so buys, but plain subtraction would leave -0.5. One
  // dollar short, 6,499,999 already has seven digits, does not round up and is refused in the
  // money cases.
  EXPECT_GE(PlayerData::Money(), 0);
  Frames(2);
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(LevelCompleteButtonTest, WithoutALevelNothingIsTaken) {
  OpenEverySlot(20);
  LevelCompleteButtonElement& button = Create();
  // The controller stays and only its level goes, so the element must look for a level before it
  // takes the money.
  engine.Destroy(level->GetGameObject());
  Frames(1);
  PlayerData::SetMoney(7'000'000);
  button.OnClick();
  EXPECT_FLOAT_EQ(PlayerData::Money(), 7'000'000);
  // A failed purchase leaves the offer standing, so the player can still buy later.
  EXPECT_TRUE(button.Active());
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "LevelCompleteButton: there is no current level to complete"));
}

TEST_F(LevelCompleteButtonTest, TheEatingModeHidesAnOfferedButton) {
  EconomyController::SlotCountLimit = 5;
  PlayerData::SetCurrentCountLevel(1);
  Create();
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  EXPECT_FALSE(Content().ActiveSelf()) << "not offered: the mode does not show it";

  // Reaching the limit makes the offer, so from here on the mode alone decides whether the content
  // is seen.
  PlayerData::SetCurrentCountLevel(5);
  LevelController::ModeChanged.Raise(GameMode::Eating);
  EXPECT_FALSE(Content().ActiveSelf());
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  EXPECT_TRUE(Content().ActiveSelf());
}

TEST_F(LevelCompleteButtonTest, EnablingAgainStartsHiddenAndNotOffered) {
  OpenEverySlot(20);
  LevelCompleteButtonElement& button = Create();
  ASSERT_TRUE(button.Active());
  button.GetGameObject().SetActive(false);
  EXPECT_EQ(PlayerData::CountLevelUpgraded.Count(), 0u) << "unsubscribed while disabled";
  button.GetGameObject().SetActive(true);
  // No frame has run since enabling, so this checks the reset alone: count and limit are still
  // both 20, which would justify an offer.
  EXPECT_FALSE(button.Active());
  EXPECT_FALSE(Content().ActiveSelf());
}

}  // namespace
}  // namespace makiru
