/*
 * Plays tutorial hints in a small hand-built scene and checks when each one ends, using simulated
 * finger input and explicitly stepped frames. The controller looks a hint up by type, shows it
 * with a caption and calls back when it is done. While a hint runs, the global upgrade flag is
 * false, and several tests read that flag to see whether a hint still holds it. Hints end through
 * input, a stop request or forced completion, and these differ in what happens at once and what
 * waits for a frame. The last test builds its scene from JSON instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestScene.h"
#include "game/DragTutorial.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameFlowServices.h"
#include "game/HoldTutorial.h"
#include "game/SwipeTutorial.h"
#include "game/TapTutorial.h"
#include "game/TutorialController.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

class TutorialControllerTest : public ::testing::Test {
 protected:
  TutorialControllerTest() {
    // The flag is static and outlives a test, so each test starts from a known true value;
    // otherwise a hint left running by one test would affect the next.
    GameConfig::UpgradesAvailable = true;
    GameObject& root = engine.CreateGameObject("Tutorials");
    root.AddComponent<Canvas>();
    tutorials = &root.AddComponent<TutorialController>();
    tap = &Hint<TapTutorial>(root, "Tap");
    hold = &Hint<HoldTutorial>(root, "Hold");
    drag = &Hint<DragTutorial>(root, "Drag");
    swipeDown = &Hint<SwipeTutorial>(root, "SwipeDown");
    // The hold point is created before its path is configured, and as a child of the hint, because
    // the path "HoldPoint" is given relative to that hint.
    GameObject& point = engine.CreateGameObject("HoldPoint", &hold->GetTransform());
    RectTransform::Of(point);
    hold->Configure({{"holdPoint", "HoldPoint"}});
    // The list type is spelled out because the two pointers have different types, from which a
    // braced list could not deduce a common one.
    for (PathTutorial* path : std::initializer_list<PathTutorial*>{drag, swipeDown}) {
      GameObject& from = engine.CreateGameObject("From");
      GameObject& to = engine.CreateGameObject("To");
      // Only the end point is moved, so each path runs from the origin up to y = 100. The position
      // checks below depend on these two ends.
      to.GetTransform().SetPosition({0, 100, 0});
      path->SetPathTransforms({&from.GetTransform(), &to.GetTransform()});
    }
    // SwipeUp is deliberately absent from this table: the test of a type without a hint relies on
    // that gap.
    tutorials->Tutorials()[TutorialType::Tap] = tap;
    tutorials->Tutorials()[TutorialType::Hold] = hold;
    tutorials->Tutorials()[TutorialType::Drag] = drag;
    tutorials->Tutorials()[TutorialType::SwipeDown] = swipeDown;
  }

  // Builds one hint with its own hand image and caption. The children exist before Configure names
  // them by path, and the object is switched off last, so that a test can tell from its active
  // state whether Play has shown it.
  template <typename T>
  T& Hint(GameObject& root, const std::string& name) {
    GameObject& object = engine.CreateGameObject(name, &root.GetTransform());
    GameObject& hand = engine.CreateGameObject("Hand", &object.GetTransform());
    hand.AddComponent<Image>();
    GameObject& caption = engine.CreateGameObject("Caption", &object.GetTransform());
    caption.AddComponent<Text>();
    T& hint = object.AddComponent<T>();
    hint.Configure({{"handImage", "Hand"}, {"text", "Caption"}});
    object.SetActive(false);
    return hint;
  }

  // Every hint played through this helper counts into the same completions member, so a test that
  // must tell two runs apart has to call the controller with its own callback.
  void Play(TutorialType type, const std::string& text, float speed = 1) {
    tutorials->Play(
        type, [this] { ++completions; }, text, speed);
  }

  // The engine must stay declared before the input scene, which is constructed from it and, by
  // member order, destroyed before it.
  Engine engine;
  test::InputTestScene input{engine};
  TutorialController* tutorials = nullptr;
  TapTutorial* tap = nullptr;
  HoldTutorial* hold = nullptr;
  DragTutorial* drag = nullptr;
  SwipeTutorial* swipeDown = nullptr;
  int completions = 0;
};

TEST_F(TutorialControllerTest, ATapHintEndsOnTheNextPressAndTheHandReturnsToRest) {
  Play(TutorialType::Tap, "Tap to Start");
  EXPECT_TRUE(tap->GetGameObject().ActiveSelf());
  EXPECT_EQ(tap->Text()->GetText(), "Tap to Start");
  EXPECT_FALSE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(tutorials->ActiveTutorial(), tap);
  // A few frames let the pulse begin, so that the later check for a scale of one proves a reset
  // rather than a hand that never moved.
  input.Frames(6);
  EXPECT_LT(tap->HandImage()->GetTransform().LocalScale().x, 1);

  input.Down({100, 100});
  input.Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tap->GetGameObject().ActiveSelf());
  EXPECT_EQ(tap->HandImage()->GetTransform().LocalScale(), Vector3::One());
  EXPECT_TRUE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(tutorials->ActiveTutorial(), nullptr);

  // It listens no more.
  input.Up({100, 100});
  input.Down({100, 100});
  input.Frames(2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TutorialControllerTest, AtDoubleSpeedTheTapPulseTakesAThirdOfASecondEachWay) {
  Play(TutorialType::Tap, "", 2);
  Transform& hand = tap->HandImage()->GetTransform();
  // The engine is stepped directly, in tenths of a second, so each loop advances 0.3 s: the first
  // reading expects the hand at 0.8, the second expects it back at full size.
  for (int i = 0; i < 3; ++i) engine.Step(0.1);
  EXPECT_NEAR(hand.LocalScale().x, 0.8f, 1e-3);
  for (int i = 0; i < 3; ++i) engine.Step(0.1);
  EXPECT_NEAR(hand.LocalScale().x, 1.0f, 1e-3);
}

TEST_F(TutorialControllerTest, AnEmptyCaptionKeepsThePreviousOne) {
  Play(TutorialType::Tap, "Tap to Eat");
  tutorials->StopActiveTutorial();
  // A stopped hint finishes on a later frame, so one frame passes before the same hint is played
  // again.
  input.Frames(1);
  Play(TutorialType::Tap, "");
  EXPECT_EQ(tap->Text()->GetText(), "Tap to Eat");
}

// The distance is signed, with y growing upwards, which makes the downward threshold -300. It
// counts from the press at y = 1500: 1250 gives -250 and is too short, 1199 gives -301 and ends
// the hint.
TEST_F(TutorialControllerTest, ADownwardSwipeHintEndsOnlyPastThreeHundredPixelsDown) {
  EXPECT_FLOAT_EQ(swipeDown->SwipeDistance(), -300);
  Play(TutorialType::SwipeDown, "Swipe Down to Continue");
  EXPECT_EQ(swipeDown->HandImage()->GetTransform().Position(), Vector3::Zero());
  input.Down({500, 1500});
  input.Move({500, 1900});  // up
  // This point lies 650 pixels below the highest one but only 250 below the press, so a hint
  // measuring from the turning point would end here too early.
  input.Move({500, 1250});  // 250 down
  input.Frames(2);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(swipeDown->GetGameObject().ActiveSelf());
  input.Move({500, 1199});  // 301 down
  input.Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(swipeDown->GetGameObject().ActiveSelf());
}

TEST_F(TutorialControllerTest, ADragHintEndsWhenTheNextDragBegins) {
  Play(TutorialType::Drag, "");
  input.Frames(15);  // half-way along its path
  EXPECT_NEAR(drag->HandImage()->GetTransform().Position().y, 50, 5);
  // The press is followed by a move of 100 pixels, since this hint waits for a drag to begin.
  input.Down({500, 600});
  input.Move({500, 700});
  input.Frames(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TutorialControllerTest, AHoldHintEndsOnTheNextPress) {
  Play(TutorialType::Hold, "Hold");
  input.Frames(40);
  // The hold point must have grown by now, which shows that the animation was running before the
  // press ends it.
  EXPECT_GT(hold->HoldPoint()->GetTransform().LocalScale().x, 1);
  input.Down({100, 100});
  input.Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(hold->HandImage()->GetTransform().LocalScale(), Vector3::One());
}

// Stopping splits in two: the upgrade flag is released within the call, while the callback and the
// hiding wait for a frame. The extra frames at the end show that the callback does not repeat.
TEST_F(TutorialControllerTest, StoppingEndsTheHintOnALaterFrameWithOneCallback) {
  Play(TutorialType::Tap, "Tap Frequently To Cut Faster");
  tutorials->StopActiveTutorial();
  EXPECT_TRUE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tap->GetGameObject().ActiveSelf());
  input.Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tap->GetGameObject().ActiveSelf());
  input.Frames(3);
  EXPECT_EQ(completions, 1);
}

// Unlike a stop, forcing runs the callback, frees the flag and clears the active hint before the
// call returns. The two frames afterwards would expose a second callback from the hint's own
// ending.
TEST_F(TutorialControllerTest, ForcingCompletesAtOnceAndOnlyOnce) {
  Play(TutorialType::Hold, "");
  tutorials->ForceCompleteActiveTutorial();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(tutorials->ActiveTutorial(), nullptr);
  input.Frames(2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(hold->GetGameObject().ActiveSelf());
}

// Both runs share one hint object, so whatever is left of the forced run must not hide the object
// or finish the second run. Separate counters show that each callback fires once, for its own run.
TEST_F(TutorialControllerTest, ForcingThenPlayingTheSameHintShowsTheNewOneUntilItIsDone) {
  Play(TutorialType::Tap, "Tap to Start");
  tutorials->ForceCompleteActiveTutorial();
  int ingredientCompletions = 0;
  tutorials->Play(
      TutorialType::Tap, [&] { ++ingredientCompletions; }, "Tap on Ingredient to Collect", 1);
  input.Frames(3);
  EXPECT_TRUE(tap->GetGameObject().ActiveSelf());
  EXPECT_EQ(tutorials->ActiveTutorial(), tap);
  input.Down({100, 100});
  input.Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(ingredientCompletions, 1);
  EXPECT_FALSE(tap->GetGameObject().ActiveSelf());
}

// The refused call must leave the flag false, because the tap hint still holds it; the press then
// ends that hint and releases the flag.
TEST_F(TutorialControllerTest, ASecondPlayIsRefusedAndTheRunningHintReleasesTheUpgrades) {
  Play(TutorialType::Tap, "Tap to Start");
  Console::Capture capture;
  Play(TutorialType::Hold, "Hold");
  EXPECT_TRUE(
      capture.Contains(ConsoleChannel::Error, "There is a tutorial which is currently running!"));
  EXPECT_FALSE(hold->GetGameObject().ActiveSelf());
  EXPECT_FALSE(GameConfig::UpgradesAvailable);
  input.Down({100, 100});
  input.Frames(1);
  EXPECT_TRUE(GameConfig::UpgradesAvailable);
}

// The refusal has to come without taking the flag: with no hint running, nothing would later set
// it back to true.
TEST_F(TutorialControllerTest, ATypeWithoutAHintIsRefusedWithoutBlockingUpgrades) {
  Console::Capture capture;
  Play(TutorialType::SwipeUp, "Swipe Up to See the Plate");
  EXPECT_TRUE(
      capture.Contains(ConsoleChannel::Error, "There is not a tutorial with type: SwipeUp"));
  EXPECT_TRUE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(tutorials->ActiveTutorial(), nullptr);
}

TEST_F(TutorialControllerTest, StopOrForceWithoutAHintWarnsAndChangesNothing) {
  Console::Capture capture;
  tutorials->StopActiveTutorial();
  tutorials->ForceCompleteActiveTutorial();
  const ConsoleLine warning{ConsoleChannel::Warning, "There is not an active tutorial!"};
  // Comparing the whole list, not searching it, proves one warning per call and no other output.
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{warning, warning}));
  EXPECT_EQ(completions, 0);
}

TEST(TutorialControllerSceneTest, HintsAreFoundByTheirPathsFromTemplateData) {
  Engine engine;
  // Component types are named by strings in the JSON, so they must be registered before the prefab
  // is instantiated.
  RegisterGameComponents(engine.Registry());
  const Prefab scene = Prefab::FromJson(Json::parse(R"({
    "name": "Tutorials",
    "components": [ { "type": "TutorialController", "tutorials": { "SwipeUp": "Hints/Up" } } ],
    "children": [ { "name": "Hints", "children": [
      { "name": "Up", "active": false, "components": [ { "type": "SwipeTutorial", "up": true } ] }
    ] } ]
  })"));
  ASSERT_NE(engine.Instantiate(scene), nullptr);
  auto* controller = TutorialController::Instance();
  ASSERT_NE(controller, nullptr);
  Ref<TutorialBase> hint;
  // The path "Hints/Up" starts at the controller's own object and leads to an inactive child, so
  // the lookup has to find objects that are switched off.
  ASSERT_TRUE(controller->Tutorials().TryGetValue(TutorialType::SwipeUp, hint));
  auto* swipe = dynamic_cast<SwipeTutorial*>(hint.Get());
  ASSERT_NE(swipe, nullptr);
  // With "up" set the threshold is positive, the mirror image of the -300 that the fixture's swipe
  // hint has by default.
  EXPECT_FLOAT_EQ(swipe->SwipeDistance(), 300);
}

}  // namespace
}  // namespace makiru
