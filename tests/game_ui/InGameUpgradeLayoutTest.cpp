/*
 * Checks the in-game panel's upgrade row and level-complete button by where they land on the
 * screen and by what a press on them does. The constructor puts the panel from the game's
 * resources on a canvas, and the helpers turn a path within the panel into an object, its screen
 * rectangle and a press at its centre. Each test sets the player data it needs, lets frames run so
 * that the panel can react, then reads the texts, money, levels or events that result.
 */
#include <gtest/gtest.h>

#include "game/CutterController.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"
#include "game_ui/LevelCompleteButtonElement.h"
#include "game_ui/UpgradePanelBehaviour.h"
#include "game_ui/UpgradeUiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

// The shipped in-game panel on a canvas of the design resolution, pressed the way a player
// (or the autoplay bot) presses it: by pointer events at the buttons' places on the screen.
class InGameUpgradeLayoutTest : public upgrade_test::UpgradeUiFixture {
 protected:
  InGameUpgradeLayoutTest() {
    auto& canvas = engine.CreateGameObject("PanelCanvas").AddComponent<Canvas>();
    // The layout test's bounds, 1125 wide and 2436 high, are this resolution written out again, so
    // they change together.
    canvas.SetReferenceResolution({1125, 2436});
    const Prefab* prefab = engine.GetResources().LoadPrefab("UI/Panels/InGamePanel");
    panel = engine.Instantiate(*prefab, &canvas.GetTransform());
    panel->SetActive(true);
    Frames(1);
  }

  GameObject& Find(const std::string& path) const {
    Transform* found = panel->GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->GetGameObject();
  }
  Rect ScreenRect(const std::string& path) const {
    return RectTransform::Of(Find(path)).GetScreenRect();
  }
  // The centre is read once, so press and release hit the same point even if the button moves in
  // between; each gets a frame of its own.
  void Press(const std::string& path) {
    const Vector2 at = ScreenRect(path).Center();
    engine.Events().PointerDown(at);
    Frames(1);
    engine.Events().PointerUp(at);
    Frames(1);
  }

  GameObject* panel;
};

TEST_F(InGameUpgradeLayoutTest, ThreeUpgradeButtonsSitSideBySideAlongTheBottom) {
  // Starts empty, so the first button skips the overlap check; the titles must therefore be listed
  // from left to right.
  Rect previous{};
  for (const char* title : {"Count", "Income", "Speed"}) {
    const Rect rect = ScreenRect(std::string("UpgradePanel/Content/UpgradeButton_") + title);
    EXPECT_FALSE(rect.IsEmpty()) << title;
    EXPECT_GE(rect.XMin(), 0) << title;
    EXPECT_LE(rect.XMax(), 1125) << title;
    // Screen y grows upwards: the row's top edge must stay below 2436 × 0.3 ≈ 731.
    EXPECT_LT(rect.YMax(), 2436 * 0.3f) << title << " is in the bottom part";
    if (!previous.IsEmpty()) {
      EXPECT_GE(rect.XMin(), previous.XMax()) << title << " overlaps";
    }
    previous = rect;
  }
  const Rect income = ScreenRect("IncomeText");
  EXPECT_GT(income.YMin(), 2436 * 0.8f) << "the income is near the top";
  EXPECT_EQ(Find("IncomeText").GetComponent<Text>()->GetText(), "$0.30/s");
}

TEST_F(InGameUpgradeLayoutTest, APressOnAnAffordableUpgradeButtonBuysIt) {
  PlayerData::SetMoney(100);
  Seconds(1.1);  // the coin bar counts up to it; the buttons wait for the number shown
  Press("UpgradePanel/Content/UpgradeButton_Speed");
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 2);
  // The speed upgrade costs 20 of the 100.
  EXPECT_FLOAT_EQ(PlayerData::Money(), 80);
  Press("UpgradePanel/Content/UpgradeButton_Count");
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 2);
  // The whole list is compared, so a further report or another order fails too.
  EXPECT_EQ(reports.calls, (std::vector<std::string>{"stop 1", "start"}));
}

TEST_F(InGameUpgradeLayoutTest, TheLevelCompleteButtonSitsAboveTheRowAndEndsTheLevel) {
  auto& game = engine.CreateGameObject("InGame").AddComponent<InGameController>();
  auto& level = engine.CreateGameObject("Level").AddComponent<LevelBehaviour>();
  game.SetCurrentLevel(&level);
  int completed = 0;
  const ScopedConnection subscription1 = LevelBehaviour::Completed.Add([&](bool) { ++completed; });

  // The count level set next equals this limit.
  EconomyController::SlotCountLimit = 3;
  PlayerData::SetCurrentCountLevel(3);
  PlayerData::SetMoney(6'500'000);
  Frames(1);
  ASSERT_TRUE(Find("LevelCompleteButton/Content").ActiveInHierarchy());
  const Rect button = ScreenRect("LevelCompleteButton/Content");
  EXPECT_GT(button.YMin(), ScreenRect("UpgradePanel/Content/UpgradeButton_Speed").YMax());

  Press("LevelCompleteButton/Content");
  Frames(2);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 0);
  // The event is class-wide, so handlers left on it would outlast this test.
  LevelBehaviour::Completed.Clear();
}

}  // namespace
}  // namespace makiru
