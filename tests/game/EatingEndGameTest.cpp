/*
 * Builds a level with one plate and drives it by raising the game's events directly: pieces
 * landing, drags, presses and changes of mode. The controller sorts the places by height, fills
 * them from the lowest up, and in the eating view empties them in the same order, paying for each
 * piece. The tests read the result from the places, the player's money, the pooled coins and the
 * active tutorial hint. The events and the tutorial are shared between plates, so a test that
 * makes several must clear one away before the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlateSceneFixture.h"
#include "game/EatingEndGameController.h"
#include "game/EconomyController.h"
#include "game/InputController.h"
#include "game/LevelController.h"
#include "game/SushiBehaviour.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/render/TextRenderer.h"

namespace makiru {
namespace {

// A plate whose places lie at the given heights, in hierarchy order.
Json PlateTemplate(const std::vector<float>& heights, Json taps = 5) {
  // Places are 0.1 apart along x, so those of equal height still have separate positions. The
  // height goes into y, which the controller sorts by.
  Json places = Json::array();
  for (std::size_t i = 0; i < heights.size(); ++i)
    places.push_back({{"name", "Place_" + std::to_string(i)},
                      {"position", {0.1 * static_cast<double>(i), heights[i], 0}},
                      {"components", {{{"type", "EatableSushiBehaviour"}}}}});
  // The tap count goes in as it is given, so that a test can also pass a value the controller must
  // turn down.
  return {
      {"name", "EatingEndGame"},
      {"components",
       {{{"type", "EatingEndGameController"}, {"plate", "Plate"}, {"tapsNeededToEatAll", taps}}}},
      {"children", {{{"name", "Plate"}, {"children", places}}}}};
}

std::vector<float> FlatPlate(int places) {
  return std::vector<float>(static_cast<std::size_t>(places), 0.0f);
}

class EatingEndGameTest : public test::PlateSceneFixture {
 protected:
  EatingEndGameController& CreatePlate(const std::vector<float>& heights, Json taps = 5) {
    GameObject& level = CreateLevel(Json::array({PlateTemplate(heights, std::move(taps))}));
    // One frame runs before the controller is handed out, so that the new level's components have
    // started.
    engine.Step(kFrame);
    return *level.GetTransform()
                .Find("EatingEndGame")
                ->GetGameObject()
                .GetComponent<EatingEndGameController>();
  }

  // Raises the event of a dropped piece without making one fall. It reaches whatever plate is
  // listening at the time.
  static void Land(int pieces) {
    for (int i = 0; i < pieces; ++i) SushiBehaviour::Dropped.Raise();
  }

  // Lists the names in the controller's own order, lowest place first, so a comparison checks the
  // order of filling as well as the places.
  static std::vector<std::string> Filled(const EatingEndGameController& controller) {
    std::vector<std::string> names;
    for (const auto& place : controller.EatableSushis())
      if (place->HasSushi()) names.push_back(place->GetGameObject().Name());
    return names;
  }

  // Opens the eating view and waits until it takes presses.
  void OpenEatingView() {
    LevelController::ModeChanged.Raise(GameMode::Eating);
    // Presses are still ignored 1.4 s after the change of mode and count at 1.6 s.
    Run(1.6);
  }

  int ActiveCoins() const {
    // Coins stay under the pool's parent when they are given back, so the active ones have to be
    // counted.
    int count = 0;
    for (const Transform* coin : pool->PoolParent("floatingCoin")->Children())
      if (coin->GetGameObject().ActiveSelf()) ++count;
    return count;
  }
};

TEST_F(EatingEndGameTest, PlacesAreOrderedLowestFirstAndEqualHeightsKeepTheirOrder) {
  auto& controller = CreatePlate({0.3f, 0.1f, 0.2f, 0.1f, 0.0f});
  std::vector<std::string> order;
  for (const auto& place : controller.EatableSushis())
    order.push_back(place->GetGameObject().Name());
  // Place_1 and Place_3 are both at 0.1 and must stay in hierarchy order, which a sort that is not
  // stable would not ensure.
  EXPECT_EQ(order,
            (std::vector<std::string>{"Place_4", "Place_1", "Place_3", "Place_2", "Place_0"}));
  EXPECT_EQ(controller.Plate()->GetGameObject().Name(), "Plate");
}

TEST_F(EatingEndGameTest, LandedPiecesFillTheLowestFreePlacesLyingOnTheirSide) {
  auto& controller = CreatePlate({0.3f, 0.1f, 0.2f, 0.1f, 0.0f});
  Land(3);
  EXPECT_EQ(Filled(controller), (std::vector<std::string>{"Place_4", "Place_1", "Place_3"}));
  EXPECT_EQ(controller.ActiveSushiCount(), 3);
  const Transform& place = *controller.Plate()->Find("Place_4");
  ASSERT_EQ(place.ChildCount(), 1u);
  const Transform& piece = place.GetChild(0);
  EXPECT_NE(piece.GetGameObject().GetComponent<SushiBehaviour>(), nullptr);
  // Zero and the angles below are relative to the place, so the piece sits exactly on it whatever
  // the plate's own position.
  EXPECT_EQ(piece.LocalPosition(), Vector3::Zero());
  const Vector3 euler = piece.LocalEulerAngles();
  EXPECT_NEAR(euler.x, 90, 1e-3);
  EXPECT_NEAR(euler.y, 0, 1e-3);
  EXPECT_NEAR(euler.z, 0, 1e-3);
}

TEST_F(EatingEndGameTest, AFullPlateIgnoresFurtherPieces) {
  auto& controller = CreatePlate(FlatPlate(6));
  Land(9);
  EXPECT_EQ(controller.ActiveSushiCount(), 6);
  EXPECT_EQ(Filled(controller).size(), 6u);
}

TEST_F(EatingEndGameTest, TheSwipeUpHintStartsWhenThePlateIsHalfFull) {
  struct Case {
    int places, halfAt;
  };
  // Half is rounded down: with 11 places the hint comes at the 5th piece.
  for (const Case c : {Case{10, 5}, Case{11, 5}, Case{20, 10}}) {
    auto& controller = CreatePlate(FlatPlate(c.places));
    Land(c.halfAt - 1);
    EXPECT_FALSE(controller.CanEat()) << c.places;
    EXPECT_EQ(ActiveHintCaption(), "") << c.places;
    Land(1);
    EXPECT_TRUE(controller.CanEat()) << c.places;
    EXPECT_EQ(ActiveHintCaption(), "SwipeUp: Swipe Up to See the Plate") << c.places;
    // An open hint or a plate still listening would spoil the next case: `Dropped` would fill the
    // old plate as well.
    TutorialController::Instance()->ForceCompleteActiveTutorial();
    engine.Destroy(controller.GetTransform().Parent()->GetGameObject());
    Run(3);
  }
}

TEST_F(EatingEndGameTest, AfterTheSwipeUpTheTapHintFollowsIn2Point25RealSecondsThenSwipeDown) {
  CreatePlate(FlatPlate(20));
  Land(10);
  ASSERT_EQ(ActiveHintCaption(), "SwipeUp: Swipe Up to See the Plate");
  InputController::DragInProgress.Raise({0, 0, 0}, {0, 320, 0});
  Run(0.1);
  ASSERT_EQ(ActiveHintCaption(), "");

  // With the time scale at 0, a wait counted in game time would never end.
  engine.Time().SetTimeScale(0);
  // 2.2 s have passed since the swipe here, just short of 2.25; the 0.2 s below make it 2.4.
  Run(2.1);
  EXPECT_EQ(ActiveHintCaption(), "");
  Run(0.2);
  EXPECT_EQ(ActiveHintCaption(), "Tap: Tap to Eat") << "real time, whatever the time scale";

  InputController::PointerDown.Raise({10, 10});
  Run(0.1);
  EXPECT_EQ(ActiveHintCaption(), "SwipeDown: Swipe Down to Continue");
}

TEST_F(EatingEndGameTest, ThePlateHalfFullAgainAfterTheGuidedVisitShowsNoSecondSwipeHint) {
  auto& controller = CreatePlate(FlatPlate(10), 5);
  Land(5);
  ASSERT_EQ(ActiveHintCaption(), "SwipeUp: Swipe Up to See the Plate");
  InputController::DragInProgress.Raise({0, 0, 0}, {0, 320, 0});
  OpenEatingView();
  // Two pieces go per press, so the third press takes the last of the five and the other two find
  // an empty plate.
  for (int press = 0; press < 5; ++press) InputController::PointerDown.Raise({300, 300});
  ASSERT_EQ(controller.ActiveSushiCount(), 0);
  Run(3);
  // Closes whatever hint is open before and again after the change of mode, so that a caption seen
  // later can come from the refilled plate alone.
  TutorialController::Instance()->ForceCompleteActiveTutorial();
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  TutorialController::Instance()->ForceCompleteActiveTutorial();
  Run(0.1);
  ASSERT_EQ(ActiveHintCaption(), "");

  Land(5);
  Run(0.1);
  EXPECT_EQ(controller.ActiveSushiCount(), 5);
  EXPECT_EQ(ActiveHintCaption(), "") << "the swipe up was shown once, and the player has used it";
}

TEST_F(EatingEndGameTest, EachPressEatsTheLowestPiecesAndPaysForEach) {
  auto& controller = CreatePlate({0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.6f, 0.7f, 0.8f, 0.9f}, 5);
  ASSERT_EQ(controller.SushiPerTap(), 2);
  // Seven pieces fill Place_5, 4, 3, 2, 1, 0 and then 6, by rising height. The first press
  // therefore takes Place_5 and Place_4.
  Land(7);
  OpenEatingView();
  // Set after the pieces have landed, so the amounts below hold nothing but what eating pays.
  PlayerData::SetMoney(100);
  const float income = EconomyController::IncomePerItem();

  InputController::PointerDown.Raise({300, 300});
  EXPECT_EQ(Filled(controller),
            (std::vector<std::string>{"Place_3", "Place_2", "Place_1", "Place_0", "Place_6"}));
  EXPECT_EQ(controller.ActiveSushiCount(), 5);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 100 + 2 * income);
  EXPECT_EQ(ActiveCoins(), 2);

  // Five pieces are left: these presses take 2, 2 and then the last 1, which is paid as one piece
  // and not as a full press.
  InputController::PointerDown.Raise({300, 300});
  InputController::PointerDown.Raise({300, 300});
  InputController::PointerDown.Raise({300, 300});
  EXPECT_EQ(controller.ActiveSushiCount(), 0);
  EXPECT_FLOAT_EQ(PlayerData::Money(), 100 + 7 * income);
  InputController::PointerDown.Raise({300, 300});
  EXPECT_FLOAT_EQ(PlayerData::Money(), 100 + 7 * income) << "an empty plate pays nothing";
}

TEST_F(EatingEndGameTest, AnEatenPieceShowsItsIncomeOverThePlaceAndGoesBackToThePool) {
  auto& controller = CreatePlate(FlatPlate(5), 5);
  Land(1);
  OpenEatingView();
  // Counted after the piece has landed, so the one more below is that piece coming back.
  const std::size_t readyRolls = pool->ReadyCount("sushi1");
  InputController::PointerDown.Raise({300, 300});
  EXPECT_EQ(pool->ReadyCount("sushi1"), readyRolls + 1);

  GameObject* coin = nullptr;
  for (Transform* c : pool->PoolParent("floatingCoin")->Children())
    if (c->GetGameObject().ActiveSelf()) coin = &c->GetGameObject();
  ASSERT_NE(coin, nullptr);
  const Vector3 place = controller.EatableSushis()[0]->GetTransform().Position();
  EXPECT_EQ(coin->GetTransform().Position(), (place + Vector3{0, 0.5f, 0}));
  const Vector3 euler = coin->GetTransform().EulerAngles();
  EXPECT_NEAR(euler.x, 60, 1e-3);
  EXPECT_NEAR(euler.y, 320, 1e-3);
  EXPECT_EQ(coin->GetComponent<TextRenderer>()->GetText(), "$4") << "the income of one piece";
  // The eating camera is close: the amount pops up smaller than over the board, so that a
  // plateful of them leaves the plate in view.
  Run(0.35);
  EXPECT_NEAR(coin->GetTransform().LocalScale().x, 0.4f, 1e-4);
}

// Ten places over five taps give two pieces per press, so the one press that counts takes the
// plate from 4 to 2.
TEST_F(EatingEndGameTest, PressesEatNothingWhileTheCameraMovesToThePlateOrAfterLeaving) {
  auto& controller = CreatePlate(FlatPlate(10), 5);
  Land(4);
  LevelController::ModeChanged.Raise(GameMode::Eating);
  Run(1.4);
  InputController::PointerDown.Raise({1, 1});
  EXPECT_EQ(controller.ActiveSushiCount(), 4);
  Run(0.2);
  InputController::PointerDown.Raise({1, 1});
  EXPECT_EQ(controller.ActiveSushiCount(), 2);

  LevelController::ModeChanged.Raise(GameMode::Cutting);
  Run(kFrame);
  InputController::PointerDown.Raise({1, 1});
  EXPECT_EQ(controller.ActiveSushiCount(), 2);
}

// 3 places over 5 taps round down to 0 pieces per press, so the plate stays full however long it
// is pressed.
TEST_F(EatingEndGameTest, WithFewerPlacesThanTapsNothingIsEverEaten) {
  auto& controller = CreatePlate(FlatPlate(3), 5);
  EXPECT_EQ(controller.SushiPerTap(), 0);
  Land(3);
  OpenEatingView();
  InputController::PointerDown.Raise({1, 1});
  EXPECT_EQ(controller.ActiveSushiCount(), 3);
}

TEST_F(EatingEndGameTest, SushiPerTapSharesThePlacesOverTheTapsRoundingDown) {
  struct Case {
    int places, taps, perTap;
  };
  for (const Case c : {Case{20, 5, 4}, Case{11, 5, 2}, Case{3, 5, 0}, Case{7, 1, 7}}) {
    auto& controller = CreatePlate(FlatPlate(c.places), c.taps);
    EXPECT_EQ(controller.SushiPerTap(), c.perTap) << c.places << " places, " << c.taps << " taps";
    // The old plate is destroyed and a frame run, so that the next case starts without it.
    engine.Destroy(controller.GetTransform().Parent()->GetGameObject());
    engine.Step(kFrame);
  }
}

TEST_F(EatingEndGameTest, ANonPositiveTapCountIsReportedAndTheDefaultKept) {
  // The capture must be open before the plate is made, because the message is written while the
  // level is being created.
  Console::Capture capture;
  auto& controller = CreatePlate(FlatPlate(20), 0);
  // 20 places over the default of 5 taps; the given 0 could not serve as a divisor.
  EXPECT_EQ(controller.SushiPerTap(), 4);
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "EatingEndGameController: tapsNeededToEatAll must be a whole number "
                               "of at least 1, not 0; keeping 5"));
}

TEST_F(EatingEndGameTest, EnteringTheEatingViewTurnsThePlateAboutItsUpAxis) {
  auto& controller = CreatePlate(FlatPlate(4));
  LevelController::ModeChanged.Raise(GameMode::Eating);
  const Quaternion turned = controller.Plate()->Rotation();
  EXPECT_NE(turned, Quaternion::Identity());
  // A rotation with no x or z part turns about the y axis alone, so the plate stays level and its
  // pieces keep their heights.
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.z, 0, 1e-6);
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  // Leaving the view must not turn the plate back.
  EXPECT_EQ(controller.Plate()->Rotation(), turned);
}

}  // namespace
}  // namespace makiru
