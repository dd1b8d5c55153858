/*
 * Checks when LevelController moves between cutting and eating and which virtual camera is on in
 * each mode. The tests build a board from JSON and act on it through the count level in
 * PlayerData, drag events raised on InputController or direct calls to ChangeMode. Results are
 * read from the mode, the current cutting camera and the enabled flags of the cameras while the
 * engine steps. A change by swipe needs a ready plate, a long enough swipe and enough time since
 * the last switch.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/EatingEndGameController.h"
#include "game/InputController.h"
#include "game/LevelController.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace makiru::board_test {
namespace {

// A board with cutting cameras for count levels 1, 5 and 9 (listed out of order) and an
// eating camera, all starting disabled, and a main camera whose brain cuts between them.
class LevelControllerTest : public BoardTest {
 protected:
  // Starts disabled, so a camera found enabled in a test was switched on during that test.
  static Json Cam(const char* name) {
    return {{"name", name}, {"components", {{{"type", "VirtualCamera"}, {"enabled", false}}}}};
  }

  GameObject& CreateBoard() {
    BoardLayout layout{{4}};
    layout.components = Json::array({{{"type", "LevelController"},
                                      {"eatCam", "Cameras/Eat"},
                                      {"countCamDatas",
                                       {{{"countUpgrade", 5}, {"cam", "Cameras/Cut_5"}},
                                        {{"countUpgrade", 1}, {"cam", "Cameras/Cut_1"}},
                                        {{"countUpgrade", 9}, {"cam", "Cameras/Cut_9"}}}}}});
    // The names of these children must match the camera paths in the component data above and in
    // the Cam lookup below.
    layout.extraChildren = Json::array(
        {{{"name", "Cameras"},
          {"children", {Cam("Cut_1"), Cam("Cut_5"), Cam("Cut_9"), Cam("Eat")}}},
         {{"name", "EatingEndGame"}, {"components", {{{"type", "EatingEndGameController"}}}}}});
    GameObject& level = CreateLevel(layout);
    modes = &Find<LevelController>(level, "");
    return level;
  }

  // Raises the drag event directly, with no pointer input behind it. Only the screen offset is
  // filled in, and a negative value is a swipe down.
  static void Swipe(float pixelsUp) { InputController::DragInProgress.Raise({}, {0, pixelsUp, 0}); }

  VirtualCamera& Cam(GameObject& level, const std::string& name) {
    return Find<VirtualCamera>(level, "Cameras/" + name);
  }

  // Set by CreateBoard and valid only while that board lives.
  LevelController* modes = nullptr;
};

TEST_F(LevelControllerTest, TheCuttingCameraIsTheOneOfTheLastEntryReached) {
  // An entry holds from its count level until the next one is reached: 4 is below 5 and keeps
  // Cut_1, 6 keeps Cut_5, and 12 is past the last entry and keeps Cut_9.
  const struct {
    int countLevel;
    const char* cam;
  } cases[] = {{1, "Cut_1"}, {4, "Cut_1"}, {5, "Cut_5"}, {6, "Cut_5"}, {12, "Cut_9"}};
  for (const auto& c : cases) {
    PlayerData::SetCurrentCountLevel(c.countLevel);
    GameObject& level = CreateBoard();
    EXPECT_EQ(modes->CurrentCutCam(), &Cam(level, c.cam)) << c.countLevel;
    EXPECT_FALSE(Cam(level, c.cam).Enabled()) << "no camera changes on creation";
    engine.Step(1.0 / 30);
    EXPECT_TRUE(Cam(level, c.cam).Enabled()) << "the first frame switches to cutting";
    EXPECT_FALSE(Cam(level, "Eat").Enabled());
    // The old board is removed and given a frame to go, so its controller does not react to the
    // count level of the next case.
    engine.Destroy(level);
    engine.Step(1.0 / 30);
  }
}

TEST_F(LevelControllerTest, OnlyACountLevelWithItsOwnEntryChangesTheCamera) {
  PlayerData::SetCurrentCountLevel(6);
  GameObject& level = CreateBoard();
  engine.Step(1.0 / 30);
  ASSERT_TRUE(Cam(level, "Cut_5").Enabled());

  // On creation the last entry reached was enough, so 6 chose Cut_5; during play only an exact
  // match switches, so 7 changes nothing and 9 does.
  PlayerData::SetCurrentCountLevel(7);
  EXPECT_EQ(modes->CurrentCutCam(), &Cam(level, "Cut_5")) << "7 has no entry";
  EXPECT_TRUE(Cam(level, "Cut_5").Enabled());

  PlayerData::SetCurrentCountLevel(9);
  EXPECT_EQ(modes->CurrentCutCam(), &Cam(level, "Cut_9"));
  EXPECT_TRUE(Cam(level, "Cut_9").Enabled()) << "switched at once";
  EXPECT_FALSE(Cam(level, "Cut_5").Enabled());
  EXPECT_FALSE(Cam(level, "Cut_1").Enabled());
}

TEST_F(LevelControllerTest, ModeChangedComesFirstAndThePlateCameraTakesOverAQuarterSecondLater) {
  GameObject& main = engine.CreateGameObject("Main Camera");
  auto& brain = main.AddComponent<CameraBrain>();
  GameObject& level = CreateBoard();
  engine.Step(1.0 / 30);
  engine.Step(1.0 / 30);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &Cam(level, "Cut_1"));

  std::vector<std::string> seen;
  // Records the eating camera's state at the moment of the event, which shows that listeners run
  // before the cameras change.
  const ScopedConnection subscription1 = LevelController::ModeChanged.Add([&](GameMode mode) {
    seen.push_back(std::string(mode == GameMode::Eating ? "Eating" : "Cutting") +
                   (Cam(level, "Eat").Enabled() ? " eat cam on" : " eat cam off"));
  });
  modes->ChangeMode(GameMode::Eating);
  EXPECT_EQ(seen, std::vector<std::string>{"Eating eat cam off"});
  EXPECT_EQ(modes->Mode(), GameMode::Eating);

  // The board camera is still on at 0.2 s and the plate camera has taken over by 0.3 s, which
  // brackets the quarter second.
  engine.Advance(0.2, 0.01);
  EXPECT_FALSE(Cam(level, "Eat").Enabled());
  EXPECT_TRUE(Cam(level, "Cut_1").Enabled());
  engine.Advance(0.1, 0.01);
  EXPECT_TRUE(Cam(level, "Eat").Enabled());
  EXPECT_FALSE(Cam(level, "Cut_1").Enabled());
  EXPECT_EQ(brain.ActiveVirtualCamera(), &Cam(level, "Eat"));

  modes->ChangeMode(GameMode::Cutting);
  engine.Step(0.01);
  EXPECT_TRUE(Cam(level, "Cut_1").Enabled()) << "back to the board without a delay";
  EXPECT_FALSE(Cam(level, "Eat").Enabled());
  LevelController::ModeChanged.Clear();
}

TEST_F(LevelControllerTest, NoSwipeChangesTheModeBeforeThePlateIsReady) {
  CreateBoard();
  // Five seconds and 1000 pixels are beyond the limits on time and length, so what holds the mode
  // here is the plate not being ready.
  engine.Advance(5);
  Swipe(1000);
  EXPECT_EQ(modes->Mode(), GameMode::Cutting);
}

TEST_F(LevelControllerTest, LongSwipesSwitchModesAtMostEveryThreeSeconds) {
  CreateBoard();
  engine.Step(1.0 / 30);
  EatingEndGameController::Instance()->SetCanEat(true);
  std::vector<GameMode> changes;
  const ScopedConnection subscription2 =
      LevelController::ModeChanged.Add([&](GameMode mode) { changes.push_back(mode); });

  // The switch to cutting in the first frame starts the three-second clock, so a swipe after 2.9 s
  // is refused, while those after 3.1 s are judged by length and direction.
  engine.Advance(2.9);
  Swipe(400);
  EXPECT_EQ(modes->Mode(), GameMode::Cutting) << "too soon after the first frame's switch";
  engine.Advance(0.2);
  // The length limit lies between 290 and 310 pixels, and the direction must lead to the other
  // mode: a swipe down does nothing while cutting.
  const struct {
    float pixelsUp;
    GameMode mode;
  } swipes[] = {{290, GameMode::Cutting}, {-400, GameMode::Cutting}, {310, GameMode::Eating}};
  for (const auto& s : swipes) {
    Swipe(s.pixelsUp);
    EXPECT_EQ(modes->Mode(), s.mode) << s.pixelsUp;
  }
  engine.Advance(2.9);
  Swipe(-400);
  EXPECT_EQ(modes->Mode(), GameMode::Eating) << "a swipe down within 3 s of the switch";
  // A swipe up does nothing while eating. The refused swipes do not restart the clock, so 0.2 s
  // later, 3.1 s after the switch, -310 is accepted.
  Swipe(400);
  engine.Advance(0.2);
  Swipe(-310);
  EXPECT_EQ(modes->Mode(), GameMode::Cutting);
  // Two entries only, so the refused swipes raised no event either.
  EXPECT_EQ(changes, (std::vector<GameMode>{GameMode::Eating, GameMode::Cutting}));
  LevelController::ModeChanged.Clear();
}

TEST_F(LevelControllerTest, AfterTheLevelIsCompleteSwipesAndUpgradesAreNotFollowed) {
  GameObject& level = CreateBoard();
  // With the time limit passed and the plate made ready, completion is the one thing left to stop
  // the swipe.
  engine.Advance(3.5);
  EatingEndGameController::Instance()->SetCanEat(true);
  LevelBehaviour::Completed.Raise(true);
  Swipe(400);
  EXPECT_EQ(modes->Mode(), GameMode::Cutting);
  // 5 has its own entry and would switch to Cut_5 during play, so staying on Cut_1 shows that the
  // change was not followed.
  PlayerData::SetCurrentCountLevel(5);
  EXPECT_EQ(modes->CurrentCutCam(), &Cam(level, "Cut_1"));
}

}  // namespace
}  // namespace makiru::board_test
