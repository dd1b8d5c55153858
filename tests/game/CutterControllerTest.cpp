/*
 * Tests how taps, upgrades and game modes drive the turning blades on a board with rows of slots.
 * A test builds its level, raises static events or sets player data, advances the engine and then
 * reads the cutter, the blades and the economy values. Speeds here are turn durations, so a
 * smaller number means faster blades and 0 means they stand still. A second fixture adds the
 * tutorial objects, with which the blades wait for the first tap.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/BladesController.h"
#include "game/CutterController.h"
#include "game/EconomyController.h"
#include "game/InputController.h"
#include "game/LevelController.h"
#include "game/SlotRowController.h"
#include "game/TapTutorial.h"
#include "game/TutorialController.h"
#include "platform/Console.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace makiru::board_test {
namespace {

class CutterControllerTest : public BoardTest {
 protected:
  // Each entry of rows is the slot count of one row. The cutter fields are taken by value because
  // the type and the blades path are written into them, so a test passes just the fields it wants
  // to change.
  GameObject& CreateBoard(std::vector<int> rows, Json cutterFields = Json::object()) {
    BoardLayout layout{std::move(rows)};
    cutterFields["type"] = "CutterController";
    cutterFields["bladesController"] = "Board/Blades";
    layout.components = Json::array({{{"type", "LevelController"}}, cutterFields});
    GameObject& level = CreateLevel(layout);
    cutter = &Find<CutterController>(level, "");
    blades = &Find<BladesController>(level, "Board/Blades");
    return level;
  }

  void Tap() { InputController::PointerDown.Raise({500, 800}); }

  // Looks under the current blade, which changes with the row, so a board must have been created
  // first. A Trail decides the answer if there is one; otherwise the object must carry a
  // ParticleEffect.
  bool Emitting(const char* effect) {
    Transform* t = blades->CurrentBlade()->GetTransform().Find(effect);
    if (auto* trail = t->GetGameObject().GetComponent<Trail>()) return trail->Emitting();
    return t->GetGameObject().GetComponent<ParticleEffect>()->IsPlaying();
  }

  CutterController* cutter = nullptr;
  BladesController* blades = nullptr;
};

TEST_F(CutterControllerTest, SavedCountLevelsReopenSlotsAndRowsAtLevelStart) {
  PlayerData::SetCurrentCountLevel(7);
  int initialized = 0;
  // Subscribed before the board exists, so that an event raised while it starts up is counted.
  const ScopedConnection subscription1 =
      CutterController::CutterInitialized.Add([&] { ++initialized; });
  GameObject& level = CreateBoard({4, 6});
  engine.Step(1.0 / 30);

  // Level 7 opens seven slots in row order: all 4 of the first row and 3 of the second row's 6,
  // which leaves 3 closed. Row and blade indexes count from 0, and the limit is 4 + 6 = 10.
  EXPECT_EQ(Find<SlotRowController>(level, "Board/Row_1").InActiveSlots(), 0);
  EXPECT_EQ(Find<SlotRowController>(level, "Board/Row_2").InActiveSlots(), 3);
  EXPECT_EQ(cutter->LastRow(), 1);
  EXPECT_EQ(blades->BladeIndex(), 1);
  EXPECT_FALSE(level.GetTransform().Find("Board/Blades/Blade_1")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(level.GetTransform().Find("Board/Blades/Blade_2")->GetGameObject().ActiveSelf());
  EXPECT_EQ(EconomyController::SlotCountLimit, 10);
  EXPECT_EQ(initialized, 1);
  CutterController::CutterInitialized.Clear();
}

TEST_F(CutterControllerTest, CountUpgradesOpenRowAfterRowAndNothingPastTheLast) {
  GameObject& level = CreateBoard({2, 3});
  engine.Step(1.0 / 30);
  auto& first = Find<SlotRowController>(level, "Board/Row_1");
  auto& second = Find<SlotRowController>(level, "Board/Row_2");
  // With rows of 2 and 3, level 2 fills the first row but keeps its blade; level 3 opens one slot
  // of the second row and moves on to the second blade. Level 5 opens the last slot, so level 6
  // changes nothing.
  const struct {
    int countLevel;
    int firstClosed, secondClosed, blade;
    bool secondShown;
  } steps[] = {{2, 0, 3, 0, false},
               {3, 0, 2, 1, true},
               {4, 0, 1, 1, true},
               {5, 0, 0, 1, true},
               {6, 0, 0, 1, true}};
  EXPECT_EQ(first.InActiveSlots(), 1) << "count level 1 opens one slot";
  for (const auto& s : steps) {
    PlayerData::SetCurrentCountLevel(s.countLevel);
    EXPECT_EQ(first.InActiveSlots(), s.firstClosed) << s.countLevel;
    EXPECT_EQ(second.InActiveSlots(), s.secondClosed) << s.countLevel;
    EXPECT_EQ(blades->BladeIndex(), s.blade) << s.countLevel;
    EXPECT_EQ(level.GetTransform().Find("Board/Row_2/Slots")->GetGameObject().ActiveSelf(),
              s.secondShown)
        << s.countLevel;
    EXPECT_EQ(cutter->HasNextRow(), !s.secondShown) << s.countLevel;
  }
}

TEST_F(CutterControllerTest, ATapTurnsAtTouchSpeedForHalfASecondThenSlowsToIdleOverTwo) {
  CreateBoard({4});
  engine.Advance(4, 0.01);  // past the first streak window of the game's clock
  const float touch = EconomyController::TouchSpeed();
  const float idle = EconomyController::NoTouchSpeed();
  EXPECT_FLOAT_EQ(blades->TurnDuration(), idle);

  Tap();
  EXPECT_FLOAT_EQ(cutter->Speed(), touch);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), touch);
  EXPECT_TRUE(EconomyController::TouchActive());
  EXPECT_TRUE(Emitting("Trail"));

  // Still inside the 0.5 s hold. The later 1.1 s make 1.55 s since the tap, about 1.05 s into the
  // slowing, where the duration lies between the touch and idle values.
  engine.Advance(0.45, 0.01);
  EXPECT_FLOAT_EQ(cutter->Speed(), touch) << "kept for 0.5 s after the tap";
  EXPECT_TRUE(EconomyController::TouchActive());

  engine.Advance(1.1, 0.01);  // a second into the slowing
  EXPECT_FALSE(EconomyController::TouchActive());
  EXPECT_GT(cutter->Speed(), touch);
  EXPECT_LT(cutter->Speed(), idle);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), cutter->Speed());

  Tap();
  EXPECT_FLOAT_EQ(cutter->Speed(), touch) << "a tap while slowing jumps back to touch speed";

  // 2.4 s after the second tap is 1.9 s into the slowing; the 0.2 s that follow reach 2.1 s and so
  // idle.
  engine.Advance(0.5 + 1.9, 0.01);
  EXPECT_LT(cutter->Speed(), idle) << "still slowing just before the two seconds are up";
  engine.Advance(0.2, 0.01);
  EXPECT_FLOAT_EQ(cutter->Speed(), idle);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), idle);
  EXPECT_FALSE(Emitting("Trail")) << "the trails go out once idle";
}

TEST_F(CutterControllerTest, TheSixthTapWithinThreeSecondsTurnsTheComboOn) {
  CreateBoard({4});
  engine.Advance(4, 0.01);
  // The taps come 0.2 s apart, so the sixth falls 1 s after the first, well inside the window. It
  // switches the plain trail off and both combo effects on.
  for (int tap = 1; tap <= 6; ++tap) {
    Tap();
    const bool combo = tap == 6;
    EXPECT_EQ(cutter->Combo(), combo) << tap;
    EXPECT_EQ(Emitting("ComboTrail"), combo) << tap;
    EXPECT_EQ(Emitting("ComboParticle"), combo) << tap;
    EXPECT_EQ(Emitting("Trail"), !combo) << tap;
    engine.Advance(0.2, 0.01);
  }
  engine.Advance(0.5 + 2.1, 0.01);
  EXPECT_FALSE(cutter->Combo()) << "the combo ends when the blades are idle again";
  EXPECT_FALSE(Emitting("ComboTrail"));
  EXPECT_FALSE(Emitting("ComboParticle"));
}

TEST_F(CutterControllerTest, ATapPastTheWindowStartsANewStreak) {
  // Twelve taps are twice what a combo needs, so the combo stays off only because the count starts
  // again with a new window, here shortened to 1 s.
  CreateBoard({4}, {{"comboTapWaitDuration", 1}});
  engine.Advance(4, 0.01);
  // Four taps fit in each one-second window, never the six a combo needs.
  for (int tap = 1; tap <= 12; ++tap) {
    Tap();
    EXPECT_FALSE(cutter->Combo()) << tap;
    engine.Advance(0.3, 0.01);
  }
}

TEST_F(CutterControllerTest, ASpeedUpgradeWhileCuttingActsLikeATap) {
  CreateBoard({4});
  engine.Advance(4, 0.01);
  PlayerData::SetCurrentSpeedLevel(11);
  // Level 11 adds 1.0 to the 3.2 of level 1, so a turn takes 4 / (0.3 * 4.2), about 3.175 s,
  // instead of 4.167 s. No tap is raised; the upgrade alone brings touch speed.
  EXPECT_NEAR(cutter->Speed(), 4 / (0.3f * (3.2f + 1.0f)), 1e-4f);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), EconomyController::TouchSpeed());
  EXPECT_TRUE(EconomyController::TouchActive());
}

TEST_F(CutterControllerTest, EatingStopsTheBladesAndIgnoresTaps) {
  GameObject& level = CreateBoard({4});
  engine.Advance(4, 0.01);
  auto& modes = Find<LevelController>(level, "");
  Tap();
  modes.ChangeMode(GameMode::Eating);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0);
  EXPECT_FALSE(EconomyController::TouchActive());
  EXPECT_FALSE(cutter->Started());
  Tap();
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0) << "taps while eating are not seen";

  // Returning to cutting starts the blades at idle speed without a tap; the touch from before
  // eating is not carried over.
  modes.ChangeMode(GameMode::Cutting);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), EconomyController::NoTouchSpeed());
  Tap();
  EXPECT_FLOAT_EQ(blades->TurnDuration(), EconomyController::TouchSpeed());
}

TEST_F(CutterControllerTest, ACompletedLevelStopsCuttingOneFixedStepLater) {
  CreateBoard({4});
  engine.Advance(4, 0.01);
  LevelBehaviour::Completed.Raise(true);
  // The flag drops as the event is raised, while the blades stop a step later, hence the short
  // advance before their duration is checked.
  EXPECT_FALSE(cutter->Started());
  engine.Advance(0.05, 0.01);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0);
  Tap();
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0);
  PlayerData::SetCurrentSpeedLevel(2);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0) << "nor does a speed upgrade restart the blades";
}

TEST_F(CutterControllerTest, ALevelWithoutRowsIsReportedAndDoesNotCrash) {
  Console::Capture console;
  // CreateBoard is not used, so cutter and blades stay null here. The upgrade and the tap at the
  // end have no expectation of their own: they pass by not crashing.
  BoardLayout layout{{}};
  layout.components =
      Json::array({{{"type", "CutterController"}, {"bladesController", "Board/Blades"}}});
  CreateLevel(layout);
  engine.Advance(0.1);
  EXPECT_TRUE(
      console.Contains(ConsoleChannel::Error, "\"Level_test\": the level has no slot rows to cut"));
  PlayerData::SetCurrentCountLevel(2);
  Tap();
}

// The same board with the tutorial controller and its tap hint in the scene.
class CutterTutorialTest : public CutterControllerTest {
 protected:
  // The hand and the caption are created before Configure, which refers to them by name. The hint
  // itself starts inactive.
  CutterTutorialTest() {
    // The hints hear the finger through the input controller, so one must be in the scene.
    engine.CreateGameObject("Input").AddComponent<InputController>();
    GameObject& root = engine.CreateGameObject("Tutorials");
    root.AddComponent<Canvas>();
    auto& tutorials = root.AddComponent<TutorialController>();
    GameObject& hint = engine.CreateGameObject("Tap", &root.GetTransform());
    GameObject& hand = engine.CreateGameObject("Hand", &hint.GetTransform());
    hand.AddComponent<Image>();
    GameObject& caption = engine.CreateGameObject("Caption", &hint.GetTransform());
    text = &caption.AddComponent<Text>();
    auto& tap = hint.AddComponent<TapTutorial>();
    tap.Configure({{"handImage", "Hand"}, {"text", "Caption"}});
    hint.SetActive(false);
    tutorials.Tutorials()[TutorialType::Tap] = &tap;
  }

  Text* text = nullptr;
};

TEST_F(CutterTutorialTest, TheBladesWaitForTheTapToStartHint) {
  CreateBoard({4});
  engine.Advance(1);
  EXPECT_FALSE(cutter->Started());
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0);
  // The collider is off along with the turning, and the first tap turns both on and replaces the
  // caption.
  EXPECT_FALSE(blades->CurrentBlade()->GetCollider()->Enabled());
  ASSERT_NE(TutorialController::Instance()->ActiveTutorial(), nullptr);
  EXPECT_EQ(text->GetText(), "Tap to Start");

  Tap();
  engine.Advance(0.1);
  EXPECT_TRUE(cutter->Started());
  EXPECT_TRUE(blades->CurrentBlade()->GetCollider()->Enabled());
  EXPECT_GT(blades->TurnDuration(), 0);
  ASSERT_NE(TutorialController::Instance()->ActiveTutorial(), nullptr);
  EXPECT_EQ(text->GetText(), "Tap Frequently To Cut Faster");
}

TEST_F(CutterTutorialTest, ASpeedUpgradeBeforeTheStartDoesNotTurnTheBlades) {
  CreateBoard({4});
  engine.Advance(1);
  // An upgrade while cutting acts like a tap, but one made before the first tap must leave the
  // blades standing.
  PlayerData::SetCurrentSpeedLevel(3);
  EXPECT_FLOAT_EQ(blades->TurnDuration(), 0);
}

}  // namespace
}  // namespace makiru::board_test
