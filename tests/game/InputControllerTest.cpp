/*
 * Checks which events InputController raises for pointer input and in what order, then the helpers
 * of ListExtensions. The input tests send pointer actions through InputTestScene, one engine frame
 * for each, and compare its log with the expected lines while the distance, camera yaw, input type
 * or on/off state varies. The list tests cover random picks by predicate or range, the refusal of
 * empty input and the search for an element's index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestScene.h"
#include "game/ListExtensions.h"
#include "kit/CoroutineController.h"

namespace makiru {
namespace {

using Lines = std::vector<std::string>;

class InputControllerTest : public ::testing::Test {
 protected:
  // Declared before the scene, which is built from the engine and keeps a reference to it.
  Engine engine;
  test::InputTestScene scene{engine};
};

TEST_F(InputControllerTest, ATapPressesAndReleasesWithoutDragEvents) {
  scene.Down({500, 600});
  EXPECT_TRUE(InputController::IsPressed);
  scene.Up({500, 600});
  EXPECT_FALSE(InputController::IsPressed);
  EXPECT_EQ(scene.log, (Lines{"Down(500,600,0)", "Pressed(1)", "Up", "Pressed(0)"}));
}

TEST_F(InputControllerTest, ADragCountsOnlyPastTwoPixelsAtFourHundredDpi) {
  ASSERT_FLOAT_EQ(engine.ScreenDpi(), 400);
  scene.Down({500, 600});
  scene.Move({501, 600});
  scene.Move({502, 600});  // exactly at the threshold: not past it
  scene.Frames(2);
  EXPECT_EQ(scene.log, (Lines{"Down(500,600,0)", "Pressed(1)"}));

  scene.log.clear();
  // 503 is three pixels from the press at 500 and so past the limit of two. Progress carries the
  // offset from the press, not from the previous move.
  scene.Move({503, 600});
  // The drag is announced once the waiting routine, which runs after the input, has seen the
  // threshold passed.
  EXPECT_EQ(scene.log, (Lines{"Dragging(503,600,0)", "Progress(3,0,0)", "Begin(500,600,0)"}));
  // Frames without movement add no lines, yet the drag stays in progress until the finger is
  // lifted.
  scene.Frames(2);
  EXPECT_EQ(scene.log.size(), 3u);
  EXPECT_FALSE(scene.input->Idle());

  scene.log.clear();
  scene.Up({503, 600});
  EXPECT_EQ(scene.log, (Lines{"Up", "Pressed(0)", "End"}));
  EXPECT_TRUE(scene.input->Idle());
}

TEST_F(InputControllerTest, AControllerDestroyedWhileItWaitsForTheDragAnnouncesNothing) {
  scene.Down({500, 600});
  scene.Move({501, 600});  // the drag has begun; the wait for the threshold runs
  ASSERT_TRUE(CoroutineController::IsCoroutineRunning(InputController::WaitJoystickCoroutineKey));
  scene.log.clear();
  // The wait is looked up by a key, apart from the controller, so its end is checked as well as
  // the silence of the log.
  engine.Destroy(scene.input->GetGameObject());
  scene.Frames(3);
  EXPECT_EQ(scene.log, Lines{});
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning(InputController::WaitJoystickCoroutineKey))
      << "the wait ends with its controller";
}

TEST_F(InputControllerTest, ASwipeUpIsTurnedOntoTheGroundByTheCameraYaw) {
  // Turned 90 degrees about y, the camera looks along world +x, so 350 pixels up the screen become
  // (350, 0, 0) on the ground.
  scene.mainCamera->SetEulerAngles({0, 90, 0});
  scene.Down({500, 600});
  scene.Move({500, 950});
  ASSERT_EQ(scene.log.back(), "Progress(0,350,0)");
  EXPECT_NEAR(scene.lastWorld.x, 350, 1e-3);
  EXPECT_NEAR(scene.lastWorld.y, 0, 1e-3);
  EXPECT_NEAR(scene.lastWorld.z, 0, 1e-3);
}

TEST_F(InputControllerTest, ScreenSpaceDirectionsAreMeasuredFromTheScreenCentre) {
  scene.input->SetInputType(InputType::ScreenSpace);
  // The press is exactly at the screen centre, so the move to 563 gives 563 - 562.5 = 0.5 along x.
  scene.Down({562.5f, 1218});
  scene.Move({563, 1218});  // below the threshold, but screen space does not wait for it
  EXPECT_EQ(scene.log.back(), "Progress(0.5,0,0)");
}

TEST_F(InputControllerTest, ScaledDirectionsAreRaisedEvenWhileOff) {
  scene.input->SetInputType(InputType::ScaledScreenSpace);
  scene.Down({562.5f, 1218});
  scene.input->Toggle(false);
  scene.log.clear();
  // The scaled value is the position divided by the screen size of 1125 by 2436, not an offset
  // from the centre: 1125 / 1125 = 1 and 609 / 2436 = 0.25.
  scene.Move({1125, 609});
  EXPECT_EQ(scene.log, (Lines{"Scaled(1,0.25,0)"}));
}

TEST_F(InputControllerTest, SwitchingOffAndOnDuringADragReplaysTheLastStepAndAnnouncesItAgain) {
  scene.Down({500, 600});
  scene.Move({500, 700});
  scene.Frames(2);
  ASSERT_EQ(scene.log.back(), "Begin(500,600,0)");

  scene.input->Toggle(false);
  EXPECT_FALSE(scene.catcher->Enabled());
  scene.log.clear();
  scene.Move({500, 800});
  scene.Frames(2);
  EXPECT_TRUE(scene.log.empty());

  // The move made while off was remembered, so switching on raises it at once, without a frame:
  // 800 - 600 = 200 pixels up.
  scene.input->Toggle(true);
  EXPECT_TRUE(scene.catcher->Enabled());
  EXPECT_EQ(scene.log, (Lines{"Dragging(500,800,0)", "Progress(0,200,0)"}));
  scene.log.clear();
  // Begin is announced a second time, here ahead of the movement lines, and still with the
  // position of the original press.
  scene.Move({500, 900});
  EXPECT_EQ(scene.log, (Lines{"Begin(500,600,0)", "Dragging(500,900,0)", "Progress(0,300,0)"}));
}

TEST_F(InputControllerTest, WhileOffTheHiddenSurfaceTakesNoTouches) {
  scene.input->Toggle(false);
  // The catcher is disabled while off, so this press finds no surface, and the moves and the
  // release that follow log nothing either.
  scene.Down({500, 600});
  scene.Move({500, 700});
  scene.Frames(2);
  EXPECT_FALSE(InputController::IsPressed);
  scene.Up({500, 700});
  EXPECT_TRUE(scene.log.empty());
}

TEST_F(InputControllerTest, ResetLiftsTheFingerAndSwitchesOff) {
  scene.Down({500, 600});
  scene.log.clear();
  // The controller lifts the finger itself, so Pressed(0) appears without an Up line.
  scene.input->Reset();
  EXPECT_FALSE(InputController::IsPressed);
  EXPECT_EQ(scene.log, (Lines{"Pressed(0)"}));
  EXPECT_FALSE(scene.input->Active());
  EXPECT_FALSE(scene.catcher->Enabled());
}

TEST_F(InputControllerTest, TheMainCameraIsFoundAndLookedUpAgainWhenGone) {
  EXPECT_EQ(&scene.input->MainCamera()->GetTransform(), scene.mainCamera);
  engine.Destroy(scene.mainCamera->GetGameObject());
  // Lets the destruction take effect before another main camera is created; the controller must
  // then look again and not return the camera it found first.
  engine.Step(1.0 / 30);
  GameObject& other = engine.CreateGameObject("Other Camera");
  other.AddComponent<Camera>().SetMain(true);
  EXPECT_EQ(scene.input->MainCamera(), other.GetComponent<Camera>());
}

class ListExtensionsTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<int> list{1, 2, 3, 4, 5};
};

TEST_F(ListExtensionsTest, APredicateNothingSatisfiesGivesARandomElementAfterAHundredDraws) {
  int tested = 0;
  const int& picked = ListExtensions::GetRandomElement(list, [&](const int&) {
    ++tested;
    return false;
  });
  // The limit on draws keeps a predicate that nothing satisfies from looping forever.
  EXPECT_EQ(tested, 100);
  EXPECT_NE(ListExtensions::IndexOf(list, picked), -1);
}

TEST_F(ListExtensionsTest, APredicateIsHonouredAndARangeIsRespected) {
  // Repeated because a single random draw could pass by luck. The range is half-open: 1 to 3
  // covers indices 1 and 2, which hold the values 2 and 3.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ListExtensions::GetRandomElement(list, [](const int& v) { return v == 4; }), 4);
    const int inRange = ListExtensions::GetRandomElement(list, 1, 3);
    EXPECT_TRUE(inRange == 2 || inRange == 3) << inRange;
  }
}

TEST_F(ListExtensionsTest, AnEmptyListOrRangeIsRefusedLoudly) {
  EXPECT_THROW(ListExtensions::GetRandomElement(std::vector<int>{}), std::out_of_range);
  // A range from 3 to 3 holds no element, and an end of 6 lies past the five elements of the list.
  EXPECT_THROW(ListExtensions::GetRandomElement(list, 3, 3), std::out_of_range);
  EXPECT_THROW(ListExtensions::GetRandomElement(list, 0, 6), std::out_of_range);
}

TEST(ListIndexOfTest, FindsTheSameObjectOrNothing) {
  int a = 1, b = 1, c = 2;
  const std::vector<int*> objects{&a, &b, &c};
  EXPECT_EQ(ListExtensions::IndexOf(objects, &b), 1);
  // Equal in value to a and b but at its own address, so -1 shows that the pointers are compared
  // and not the numbers behind them.
  int other = 1;
  EXPECT_EQ(ListExtensions::IndexOf(objects, &other), -1);
}

}  // namespace
}  // namespace makiru
