/*
 * Takes the game's panels through the level cycle and checks which panel is active, whether the
 * cover is up and what the level caption says. The fixture builds a panel manager with three panel
 * definitions and connects one screens object as both navigator and screen transition, so the
 * controllers reach the interface through GameFlowServices. The cycle tests create the
 * controllers, open the readiness gate before, after or not at all, and advance time in small
 * frames. The last test needs no controllers and gives a billboard the turn of a camera.
 */
#include <gtest/gtest.h>

#include "backend/ZelTqControllerBase.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "game_ui/Billboard.h"
#include "game_ui/CrossfadeBehaviour.h"
#include "game_ui/GameFlowScreens.h"
#include "game_ui/GameOverStandInPanel.h"
#include "game_ui/InGamePanel.h"
#include "game_ui/LoadingPanel.h"
#include "navigation/Nav.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

// The interface built in code (panel manager, the three game panels, the cover) connected to
// the level cycle, and one tiny level template. Each case runs in its own process, so the
// class-wide readiness gate starts closed.
class GamePanelsTest : public ::testing::Test {
 protected:
  GamePanelsTest() {
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    // The key ends in the "t" that CreateControllers passes to SetLevels, so the two have to
    // change together.
    engine.GetResources().Add(
        "Levels/Level_t",
        Prefab::FromJson({{"name", "Level_t"}, {"components", {{{"type", "LevelBehaviour"}}}}}));
    panels = &engine.CreateGameObject("Panels").AddComponent<PanelManager>();
    loading = &Define<LoadingPanel>(GameContentTypes::LoadingPanel);
    inGame = &Define<InGamePanel>(GameContentTypes::InGamePanel);
    GameObject& caption = engine.CreateGameObject("LevelText", &inGame->GetTransform());
    caption.AddComponent<Text>();
    inGame->Configure({{"levelText", "LevelText"}});
    Define<GameOverStandInPanel>(GameContentTypes::GameOverPanel);
    GameObject& coverObject = engine.CreateGameObject("Cover");
    coverObject.AddComponent<Image>().SetColor({0, 0, 0, 1});
    cover = &coverObject.AddComponent<CrossfadeBehaviour>();
    // The screens object converts to both interfaces and Connect is overloaded on them, so the
    // casts pick which service each call sets.
    GameFlowServices::Connect(static_cast<PanelNavigator*>(&screens));
    GameFlowServices::Connect(static_cast<ScreenTransition*>(&screens));
  }
  ~GamePanelsTest() override {
    // The services are static and were given a pointer to the screens member, so they are cleared
    // here, before that member is destroyed.
    GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
    GameFlowServices::Connect(static_cast<ScreenTransition*>(nullptr));
  }

  template <typename T>
  T& Define(const std::string& contentType) {
    GameObject& object = engine.CreateGameObject(contentType, &panels->GetTransform());
    // Switched off before the component is added, so a definition stays out of sight until the
    // manager opens it.
    object.SetActive(false);
    T& panel = object.AddComponent<T>();
    panels->AddDefinition(contentType, panel);
    return panel;
  }

  void CreateControllers() {
    engine.CreateGameObject("InGame").AddComponent<InGameController>().SetLevels({"t"});
    engine.CreateGameObject("Game").AddComponent<GameController>();
  }

  std::string ActivePanel() const {
    // No active panel reads as an empty string, which the level-cycle test expects once the
    // game-over panel has closed.
    const PanelView* panel = panels->ActivePanelView();
    return panel ? panel->ContentType() : "";
  }
  std::string Caption() const {
    return inGame->GetTransform()
        .Find("LevelText")
        ->GetGameObject()
        .GetComponent<Text>()
        ->GetText();
  }
  void Seconds(double seconds) { engine.Advance(seconds, 0.01); }

  Console::Capture console;
  Engine engine;
  GameFlowScreens screens;
  PanelManager* panels;
  LoadingPanel* loading;
  InGamePanel* inGame;
  CrossfadeBehaviour* cover;
};

TEST_F(GamePanelsTest, TheLoadingPanelIsUpWhileTheGameWaitsOnTheGate) {
  CreateControllers();
  EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
  EXPECT_TRUE(loading->GetGameObject().ActiveSelf());
  // Three seconds is ten times the cover's 0.3 s fade-in, so a start that ignored the gate would
  // show up here.
  Seconds(3);
  EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
  EXPECT_FALSE(cover->GetGameObject().ActiveSelf());
}

TEST_F(GamePanelsTest, TheInGamePanelReplacesItBehindTheCoverOnceTheLevelStarts) {
  engine.Store().SetInt("PlayerLevel", 7);
  CreateControllers();
  // Starts as true so that the check for false also fails if Closed is never raised.
  bool loadingResult = true;
  const ScopedConnection subscription1 =
      loading->Closed.Add([&](bool isSuccess) { loadingResult = isSuccess; });
  int started = 0;
  const ScopedConnection subscription2 = InGameController::GameStarted.Add([&] { ++started; });

  ZelTqControllerBase::SetIsInitialized(true);
  // No frame has run since the gate opened, so the cover has to come up within the call itself,
  // while the level start waits for the fade-in.
  EXPECT_TRUE(cover->GetGameObject().ActiveSelf()) << "the cover fades in first";
  EXPECT_EQ(started, 0);
  Seconds(0.35);  // the cover's default fade-in is 0.3 s
  EXPECT_EQ(started, 1);
  Seconds(0.05);
  EXPECT_EQ(ActivePanel(), GameContentTypes::InGamePanel);
  EXPECT_FALSE(loading->GetGameObject().ActiveSelf());
  EXPECT_FALSE(loadingResult) << "the loading panel closes without a result";
  EXPECT_EQ(Caption(), "LEVEL 7");
  Seconds(0.5);
  EXPECT_FALSE(cover->GetGameObject().ActiveSelf()) << "the cover has faded away";
  // The signal is static and outlives this test's engine, so its listeners are removed by hand.
  InGameController::GameStarted.Clear();
}

TEST_F(GamePanelsTest, TheLevelCycleGoesOnThroughTheGameOverPanel) {
  ZelTqControllerBase::SetIsInitialized(true);
  CreateControllers();
  Seconds(1);
  ASSERT_EQ(ActivePanel(), GameContentTypes::InGamePanel);
  EXPECT_EQ(Caption(), "LEVEL 1");

  // Listening starts after the first in-game panel is up, so the list holds just the game-over
  // panel and the in-game panel of level 2.
  std::vector<std::string> opened;
  const ScopedConnection subscription3 =
      panels->Opening.Add([&](std::string type) { opened.push_back(type); });
  engine.FindObjectOfType<InGameController>()->CurrentLevel()->Complete(true, 0);
  Seconds(1.1);
  EXPECT_EQ(opened, std::vector<std::string>{GameContentTypes::GameOverPanel});
  EXPECT_EQ(ActivePanel(), "") << "the game-over panel has called back and closed";
  EXPECT_TRUE(cover->GetGameObject().ActiveSelf()) << "the next level loads behind the cover";
  Seconds(1);
  EXPECT_EQ(PlayerData::PlayerLevel(), 2);
  EXPECT_EQ(ActivePanel(), GameContentTypes::InGamePanel);
  EXPECT_EQ(Caption(), "LEVEL 2");
  EXPECT_EQ(opened, (std::vector<std::string>{GameContentTypes::GameOverPanel,
                                              GameContentTypes::InGamePanel}));
}

TEST_F(GamePanelsTest, ABillboardTakesTheMainCamerasTurnWithoutRoll) {
  GameObject& cameraObject = engine.CreateGameObject("Camera");
  cameraObject.AddComponent<Camera>().SetMain(true);
  // The roll of 20 is there to be dropped: the sign should end near (30, 45, 0), within 0.01 on
  // each axis.
  cameraObject.GetTransform().SetEulerAngles({30, 45, 20});
  GameObject& sign = engine.CreateGameObject("Sign");
  sign.AddComponent<Billboard>();
  engine.Step(0.01);
  const Vector3 camera = cameraObject.GetTransform().EulerAngles();
  const Vector3 turned = sign.GetTransform().EulerAngles();
  EXPECT_NEAR(turned.x, camera.x, 1e-2f);
  EXPECT_NEAR(turned.y, camera.y, 1e-2f);
  EXPECT_NEAR(turned.z, 0, 1e-2f);
}

}  // namespace
}  // namespace makiru
