#include <gtest/gtest.h>

#include <string>

#include "backend/ZelTqControllerBase.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "game_ui/CurrencyElement.h"
#include "game_ui/GameFlowScreens.h"
#include "game_ui/GameOverPanelTestSupport.h"
#include "navigation/Nav.h"
#include "navigation/NavigationComponents.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru::test {
namespace {

// The game's interface scene and content on a screen of the design size: the level cycle
// opens the real game-over panel when a level is completed.
class GameOverPanelInGameTest : public ::testing::Test {
 protected:
  GameOverPanelInGameTest() : engine(GameEngineOptions()) {
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    RegisterNavigationComponents(engine.Registry());
    RegisterLeaderboardComponents(engine.Registry());
    RegisterGameUiComponents(engine.Registry());
    engine.GetResources().Add(
        "Levels/Level_t",
        Prefab::FromJson({{"name", "Level_t"}, {"components", {{{"type", "LevelBehaviour"}}}}}));
    GameFlowServices::Connect(static_cast<PanelNavigator*>(&screens));
    GameFlowServices::Connect(static_cast<ScreenTransition*>(&screens));
    EXPECT_TRUE(engine.Instantiate(*engine.GetResources().LoadPrefab("Scenes/Interface")));
    engine.CreateGameObject("InGame").AddComponent<InGameController>().SetLevels({"t"});
    engine.CreateGameObject("Game").AddComponent<GameController>();
    ZelTqControllerBase::SetIsInitialized(true);
    engine.Advance(1, 1.0 / 60);
  }
  ~GameOverPanelInGameTest() override {
    GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
    GameFlowServices::Connect(static_cast<ScreenTransition*>(nullptr));
    // The gate is class-wide; close it again for whatever runs next in this process.
    ZelTqControllerBase::SetIsInitialized(false);
  }

  // Completes the level and waits until the panel has dropped in and grown its elements.
  GameOverPanel* CompleteLevel() {
    engine.FindObjectOfType<InGameController>()->CurrentLevel()->Complete(true, 0);
    engine.Advance(4, 1.0 / 60);
    return dynamic_cast<GameOverPanel*>(Nav::Panel()->ActivePanelView());
  }

  // The scene has no object pools; their absence is reported and is not the point here.
  Console::Capture console;
  Engine engine;
  GameFlowScreens screens;
};

TEST_F(GameOverPanelInGameTest, TheLevelCycleGoesOnThroughTheClaim) {
  GameOverPanel* panel = CompleteLevel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->ClaimButton()->IsInteractable());
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  const int earned = panel->CurrentParams()->earnedCoin;

  const Vector2 claim =
      panel->ClaimButton()->GetGameObject().GetComponent<RectTransform>()->GetScreenRect().Center();
  engine.Events().PointerDown(claim);
  engine.Events().PointerUp(claim);
  engine.Advance(6, 1.0 / 60);
  EXPECT_FLOAT_EQ(PlayerData::Money(), static_cast<float>(earned));
  EXPECT_EQ(PlayerData::PlayerLevel(), 2);
  EXPECT_EQ(Nav::Panel()->ActivePanelView()->ContentType(), GameContentTypes::InGamePanel);
}

// At the level's end one coin bar shows, the one the reward's coins fly into, and it leaves
// the "LEVEL 1 COMPLETED!" title free: the in-game bar, which sits where the title's first
// line is, goes with the in-game panel.
TEST_F(GameOverPanelInGameTest, OneCoinBarShowsAtTheLevelsEndAndItLeavesTheTitleFree) {
  const std::vector<CurrencyElement*> playing = engine.FindObjectsOfType<CurrencyElement>();
  ASSERT_EQ(playing.size(), 1u) << "the in-game coin bar shows while the level is played";

  GameOverPanel* panel = CompleteLevel();
  ASSERT_NE(panel, nullptr);
  const Transform* message = panel->GetTransform().Find("Top/Message");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetGameObject().GetComponent<Text>()->GetText(), "LEVEL 1\nCOMPLETED!");
  const Rect title = RectTransform::Of(message->GetGameObject()).GetScreenRect();
  ASSERT_FALSE(title.IsEmpty());

  const std::vector<CurrencyElement*> shown = engine.FindObjectsOfType<CurrencyElement>();
  ASSERT_EQ(shown.size(), 1u) << "a single coin bar at the level's end";
  const Rect bar = RectTransform::Of(shown[0]->GetGameObject()).GetScreenRect();
  EXPECT_TRUE(Rect::Intersect(bar, title).IsEmpty())
      << "the coin bar (" << bar.YMin() << " to " << bar.YMax() << ") covers the title ("
      << title.YMin() << " to " << title.YMax() << ")";
  EXPECT_GT(bar.YMin(), title.YMax()) << "the bar sits above the title";

  const Transform* coinTarget = panel->GetTransform().Find("Top/Currency/Container/CoinIcon");
  ASSERT_NE(coinTarget, nullptr);
  EXPECT_TRUE(bar.Contains(RectTransform::Of(coinTarget->GetGameObject()).GetScreenRect().Center()))
      << "the coins fly into the bar that shows";
}

}  // namespace
}  // namespace makiru::test
