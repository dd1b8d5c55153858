#include <gtest/gtest.h>

#include "backend/ZelTqControllerBase.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "game_ui/GameFlowScreens.h"
#include "game_ui/GameOverPanelTestSupport.h"
#include "navigation/Nav.h"
#include "navigation/NavigationComponents.h"
#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru::test {
namespace {

// The game's interface scene and content: the level cycle opens the real game-over panel,
// a finger claims, and the next level follows.
TEST(GameOverPanelInGameTest, TheLevelCycleGoesOnThroughTheClaim) {
  // The scene has no object pools; their absence is reported and is not the point here.
  Console::Capture console;
  Engine engine(GameEngineOptions());
  PlayerData::RestoreDefaults();
  RegisterGameComponents(engine.Registry());
  RegisterNavigationComponents(engine.Registry());
  RegisterLeaderboardComponents(engine.Registry());
  RegisterGameUiComponents(engine.Registry());
  engine.GetResources().Add(
      "Levels/Level_t",
      Prefab::FromJson({{"name", "Level_t"}, {"components", {{{"type", "LevelBehaviour"}}}}}));
  GameFlowScreens screens;
  GameFlowServices::Connect(static_cast<PanelNavigator*>(&screens));
  GameFlowServices::Connect(static_cast<ScreenTransition*>(&screens));
  ASSERT_TRUE(engine.Instantiate(*engine.GetResources().LoadPrefab("Scenes/Interface")));
  engine.CreateGameObject("InGame").AddComponent<InGameController>().SetLevels({"t"});
  engine.CreateGameObject("Game").AddComponent<GameController>();
  ZelTqControllerBase::SetIsInitialized(true);
  engine.Advance(1, 1.0 / 60);

  engine.FindObjectOfType<InGameController>()->CurrentLevel()->Complete(true, 0);
  engine.Advance(4, 1.0 / 60);
  auto* panel = dynamic_cast<GameOverPanel*>(Nav::Panel()->ActivePanelView());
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

  GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
  GameFlowServices::Connect(static_cast<ScreenTransition*>(nullptr));
  // The gate is class-wide; close it again for whatever runs next in this process.
  ZelTqControllerBase::SetIsInitialized(false);
}

}  // namespace
}  // namespace makiru::test
