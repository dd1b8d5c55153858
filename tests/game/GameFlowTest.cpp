/*
 * Runs the level cycle on an engine, with the screens and the reports replaced by recorders. The
 * fixture connects the recorders to GameFlowServices and registers three level templates; a test
 * creates the controllers and may open the backend gate before or after that, which decides when
 * the first level loads. A finished level raises Completed, the game-over panel is requested
 * later, and FinishGameOver calls the stored callback that loads the next level. PlayerData, the
 * gate and the events are static, so they are not tied to one fixture object.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/ZelTqControllerBase.h"
#include "game/ConfettiBehaviour.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

// Records what the level cycle asks of the screens; the game-over panel finishes when the
// test says so.
class RecordingPanels final : public PanelNavigator {
 public:
  void Open(const std::string& type) override { calls.push_back("Open " + type); }
  void ChangePanel(const std::string& type) override { calls.push_back("Change " + type); }
  // Keeps the whole parameter object, because its onCompleted callback is what lets a test end the
  // panel later.
  void ChangePanel(GameOverPanelParams params) override {
    calls.push_back("Change GameOverPanel");
    gameOver.emplace(std::move(params));
  }
  void Close() override { calls.push_back("Close"); }

  // Moves the parameters out and empties the slot before calling back, so a panel requested from
  // inside the callback would be kept and not wiped by the reset. A panel must have been requested
  // first, as the optional is dereferenced without a check.
  void FinishGameOver() {
    auto params = std::move(*gameOver);
    gameOver.reset();
    params.onCompleted();
  }

  std::vector<std::string> calls;
  std::optional<GameOverPanelParams> gameOver;
};

// Counts the reports and the confetti launched for completed levels.
class CountingEffects final : public GameReports {
 public:
  // Confetti is counted from a static event and not through the report interface, so it needs its
  // own subscription, held as long as this object lives.
  CountingEffects() : _launches(ConfettiBehaviour::LaunchBegin.Add([this] { ++confetti; })) {}
  void StartProgress() override { ++progressStarts; }
  void StopProgress(int) override {}
  void ReportFirstLevelCompleted() override { ++firstLevelReports; }
  int confetti = 0, progressStarts = 0, firstLevelReports = 0;

 private:
  ScopedConnection _launches;
};

// A scene with the two controllers and three level templates; the backend gate starts
// closed (each case runs in its own process).
class GameFlowTest : public ::testing::Test {
 protected:
  // The component types are registered before any level that names LevelBehaviour is created, and
  // the recorders are connected before any controller exists, since creating the controllers
  // already asks for the loading panel.
  GameFlowTest() {
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    for (const char* name : {"a", "b", "c"})
      engine.GetResources().Add(
          std::string("Levels/Level_") + name,
          Prefab::FromJson({{"name", std::string("Level_") + name},
                            {"components", {{{"type", "LevelBehaviour"}, {"skybox", name}}}}}));
    GameFlowServices::Connect(static_cast<PanelNavigator*>(&panels));
    GameFlowServices::Connect(static_cast<GameReports*>(&effects));
  }
  // The body runs before the members are destroyed, so the services no longer point at the
  // recorders while the engine is torn down. The casts tell Connect which of the two services to
  // clear.
  ~GameFlowTest() override {
    GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
    GameFlowServices::Connect(static_cast<GameReports*>(nullptr));
  }

  // The level list is set before GameController is added, because with the gate already open
  // adding it loads a level at once.
  void CreateControllers() {
    engine.CreateGameObject("InGame").AddComponent<InGameController>().SetLevels({"a", "b", "c"});
    game = &engine.CreateGameObject("Game").AddComponent<GameController>();
  }

  // Gives an empty string both without a controller and without a loaded level, so tests can
  // compare names without null checks.
  std::string LiveLevel() const {
    const InGameController* inGame = engine.FindObjectOfType<InGameController>();
    const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
    return level ? level->GetGameObject().Name() : "";
  }

  RecordingPanels panels;
  CountingEffects effects;
  // Declared after the recorders, so it is destroyed before them.
  Engine engine;
  Ref<GameController> game;
};

TEST_F(GameFlowTest, StartUpWaitsOnTheGateThenPlaysTheSavedLevel) {
  int started = 0;
  const ScopedConnection subscription2 = InGameController::GameStarted.Add([&] { ++started; });
  CreateControllers();
  EXPECT_EQ(engine.TargetFrameRate(), 300);
  EXPECT_EQ(engine.VSyncCount(), 0);
  EXPECT_EQ(panels.calls, std::vector<std::string>{"Open LoadingPanel"});
  engine.Advance(5);
  EXPECT_FALSE(game->IsInitialized()) << "the game waits on the gate without a time limit";
  EXPECT_EQ(started, 0);

  std::vector<bool> initialized;
  const ScopedConnection subscription3 =
      GameController::Initialized.Add([&](bool value) { initialized.push_back(value); });
  // Opening the gate starts the game inside this call: no engine step follows, yet the level is
  // loaded and both events have been raised.
  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_TRUE(game->IsInitialized());
  EXPECT_EQ(initialized, std::vector<bool>{true});
  EXPECT_EQ(started, 1);
  EXPECT_EQ(LiveLevel(), "Level_a");
  EXPECT_EQ(engine.SkyMaterial(), "a");
  EXPECT_EQ(panels.calls.back(), "Change InGamePanel");
  EXPECT_EQ(effects.progressStarts, 1);
  InGameController::GameStarted.Clear();
  GameController::Initialized.Clear();
}

TEST_F(GameFlowTest, AnOpenGateStartsTheGameInsideCreation) {
  ZelTqControllerBase::SetIsInitialized(true);
  // Has to come before the controllers, which load the level during creation here. Player level 2
  // selects the second entry, Level_b.
  engine.Store().SetInt("PlayerLevel", 2);  // as saved by an earlier run
  CreateControllers();
  EXPECT_TRUE(game->IsInitialized());
  EXPECT_EQ(LiveLevel(), "Level_b");

  int ran = 0;
  game->DoAfterInitialized([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "the game's own gate runs waiters at once when it is open";
}

TEST_F(GameFlowTest, LevelsCycleThroughTheList) {
  CreateControllers();
  InGameController& inGame = *engine.FindObjectOfType<InGameController>();
  // Player levels count from 1 and wrap over the three entries: 4 gives (4 - 1) % 3 = 0, which is
  // Level_a, 6 gives 5 % 3 = 2, Level_c, and 301 gives 300 % 3 = 0, Level_a again.
  const struct {
    int playerLevel;
    const char* level;
  } cases[] = {{1, "Level_a"}, {3, "Level_c"}, {4, "Level_a"}, {6, "Level_c"}, {301, "Level_a"}};
  for (const auto& c : cases) {
    const Prefab* level = inGame.GetLevelToLoad(c.playerLevel);
    ASSERT_NE(level, nullptr) << c.playerLevel;
    EXPECT_EQ(level->Name(), c.level) << c.playerLevel;
  }
}

TEST_F(GameFlowTest, AMissingLevelOrAnEmptyListIsReportedNotFatal) {
  CreateControllers();
  InGameController& inGame = *engine.FindObjectOfType<InGameController>();
  Console::Capture capture;
  inGame.SetLevels({"missing"});
  EXPECT_EQ(inGame.GetLevelToLoad(1), nullptr);
  inGame.SetLevels({});
  EXPECT_EQ(inGame.GetLevelToLoad(1), nullptr);
  EXPECT_TRUE(
      capture.Contains(ConsoleChannel::Error,
                       "InGameController: the level list is empty; there is no level to load"));
  // The list is still empty when the gate opens, so start-up itself has to cope with a null level.
  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_EQ(LiveLevel(), "") << "no level, but no crash either";
}

TEST_F(GameFlowTest, ACompletedLevelEndsAdvancesAndLoadsTheNext) {
  ZelTqControllerBase::SetIsInitialized(true);
  CreateControllers();
  engine.Step(0.02);
  LevelBehaviour& level = *engine.FindObjectOfType<InGameController>()->CurrentLevel();
  // Held as a Ref because it is tested after the object is destroyed, when it must read as false.
  Ref<GameObject> levelObject = &level.GetGameObject();
  // These values differ from the reset ones, so the later return to speed level 1, cost -1 and no
  // ingredients can be seen.
  PlayerData::SetCurrentSpeedLevel(4);
  PlayerData::SetLastSpeedCost(250);
  PlayerData::CurrentIngredients().Add(IngredientType::Salmon);

  std::vector<bool> completed;
  const ScopedConnection subscription4 =
      LevelBehaviour::Completed.Add([&](bool success) { completed.push_back(success); });
  Console::Capture capture;
  // Even with a delay of 0 the event waits for the next step, while the confetti is launched
  // inside the call.
  level.Complete(true, 0);
  EXPECT_TRUE(completed.empty()) << "Completed is never raised inside Complete";
  EXPECT_EQ(effects.confetti, 1);
  engine.Step(0.02);
  EXPECT_EQ(completed, std::vector<bool>{true});

  // The game-over panel opens one second of game time later.
  engine.Advance(0.96, 0.02);
  // The panel is still closed 0.96 s after the event and open at 1.02 s, which brackets the
  // one-second wait.
  EXPECT_FALSE(panels.gameOver.has_value());
  engine.Advance(0.06, 0.02);
  ASSERT_TRUE(panels.gameOver.has_value());
  EXPECT_TRUE(panels.gameOver->isSuccess);
  EXPECT_GE(panels.gameOver->earnedCoin, 100);
  EXPECT_LT(panels.gameOver->earnedCoin, 200);
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Info, "GameoverPanel"));

  // 1.1 s after completion the upgrades are reset, while the panel is on screen.
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 4);
  // Takes the time since Complete from 0.02 + 0.96 + 0.06 = 1.04 s to 1.14 s, across the moment of
  // the reset.
  engine.Advance(0.1, 0.02);
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 1);
  EXPECT_EQ(PlayerData::LastSpeedCost(), -1);
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);

  // The callback does the whole advance in one call: the player level goes from 1 to 2, the first
  // completion is reported and Level_b is loaded. The old level object is checked only after one
  // more step.
  panels.FinishGameOver();
  EXPECT_EQ(PlayerData::PlayerLevel(), 2);
  EXPECT_TRUE(PlayerData::FirstLevelCompleted());
  EXPECT_EQ(effects.firstLevelReports, 1);
  EXPECT_EQ(LiveLevel(), "Level_b");
  // Close is second to last because one more panel request follows it when the next level starts.
  EXPECT_EQ(panels.calls[panels.calls.size() - 2], "Close");
  engine.Step(0.02);
  EXPECT_FALSE(levelObject) << "the old level is destroyed";

  // The next level: the first completed level is not reported again.
  engine.FindObjectOfType<InGameController>()->CurrentLevel()->CompleteLevel(true);
  // Long enough for the deferred event and the one-second wait that follows it.
  engine.Advance(1.1, 0.02);
  panels.FinishGameOver();
  EXPECT_EQ(PlayerData::PlayerLevel(), 3);
  EXPECT_EQ(effects.firstLevelReports, 1);
  EXPECT_EQ(LiveLevel(), "Level_c");
  LevelBehaviour::Completed.Clear();
}

TEST_F(GameFlowTest, AFailedLevelReplaysTheSameLevelAndStillResetsUpgrades) {
  ZelTqControllerBase::SetIsInitialized(true);
  CreateControllers();
  PlayerData::SetCurrentCountLevel(5);
  engine.FindObjectOfType<InGameController>()->CurrentLevel()->Complete(false, 0);
  EXPECT_EQ(effects.confetti, 0);
  // With the time scale at zero the game-over routine waits, but the real-time reset does not.
  engine.Time().SetTimeScale(0);
  engine.Advance(1.2, 0.02);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
  EXPECT_FALSE(panels.gameOver.has_value());
  engine.Time().SetTimeScale(1);
  // Game time runs again, and 1.1 s of it is enough for the one-second wait that made no progress
  // while the scale was zero.
  engine.Advance(1.1, 0.02);
  ASSERT_TRUE(panels.gameOver.has_value());
  EXPECT_FALSE(panels.gameOver->isSuccess);
  panels.FinishGameOver();
  // A failure leaves the player level at 1, so the same list entry is loaded again.
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(LiveLevel(), "Level_a");
}

TEST_F(GameFlowTest, CompletionWithADelayIsRaisedThatMuchRealTimeLater) {
  ZelTqControllerBase::SetIsInitialized(true);
  CreateControllers();
  int completed = 0;
  const ScopedConnection subscription5 = LevelBehaviour::Completed.Add([&](bool) { ++completed; });
  engine.Time().SetTimeScale(0);
  engine.FindObjectOfType<InGameController>()->CurrentLevel()->Complete(true, 0.5f);
  // The time scale is zero, so only real time can carry the delay: nothing has been raised at 0.48
  // s, and the event has come by 0.52 s.
  engine.Advance(0.48, 0.02);
  EXPECT_EQ(completed, 0);
  engine.Advance(0.04, 0.02);
  EXPECT_EQ(completed, 1);
  LevelBehaviour::Completed.Clear();
}

TEST_F(GameFlowTest, PausingSavesTheDirtyStatsAndResumingDoesNot) {
  ZelTqControllerBase::SetIsInitialized(true);
  CreateControllers();
  engine.Step(0.02);
  // Setting the money does not write it to the store by itself: the store still reads 0 after the
  // resume notice and 42 only after the pause.
  PlayerData::SetMoney(42);
  engine.NotifyPause(false);
  EXPECT_EQ(engine.Store().GetFloat("Money"), 0);
  engine.NotifyPause(true);
  EXPECT_EQ(engine.Store().GetFloat("Money"), 42);
  PlayerData::SetMoney(43);
  engine.Quit();
  EXPECT_EQ(engine.Store().GetFloat("Money"), 43) << "quitting saves too";
}

TEST_F(GameFlowTest, InsufficientFundsIsAnnounced) {
  // The gate stays closed in this test, so the announcement does not depend on the game being
  // initialized.
  CreateControllers();
  int raised = 0;
  const ScopedConnection subscription6 =
      GameController::InsufficientFundOccured.Add([&] { ++raised; });
  game->InsufficientFunds();
  EXPECT_EQ(raised, 1);
  GameController::InsufficientFundOccured.Clear();
}

}  // namespace
}  // namespace makiru
