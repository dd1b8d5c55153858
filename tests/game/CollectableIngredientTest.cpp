/*
 * Tests collectable ingredients from spawn to collection on a small level seen from above.
 * CreateController builds the scene and runs its first frame; a test then spawns through a count
 * level or SpawnIngredient, moves time with Run, and collects by TapOn or directly. A collected
 * type goes into PlayerData::CurrentIngredients and leaves the list of types still to spawn. Until
 * the ingredient tutorial is marked as played, an ingredient left alone for four seconds stops
 * game time with a hint, so tests that spawn without wanting the hint set that flag first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlateSceneFixture.h"
#include "game/CollectableIngredientController.h"
#include "game/IngredientBehaviour.h"
#include "game/SushiBehaviour.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/ui/EventSystem.h"

namespace makiru {
namespace {

// A layer number, not a mask: the objects carry 8 itself, while the controller's filter gets it as
// the bit 1 << 8.
constexpr int kIngredientLayer = 8;

// An ingredient template: a sphere collider on the ingredient layer.
Json IngredientTemplate(const char* type) {
  return {{"name", type},
          {"layer", kIngredientLayer},
          {"components",
           {{{"type", "Collider"}, {"shape", "sphere"}, {"radius", 0.3}, {"isTrigger", true}},
            {{"type", "IngredientBehaviour"}, {"ingredientType", type}}}}};
}

class CollectableIngredientTest : public test::PlateSceneFixture {
 protected:
  CollectableIngredientTest() {
    for (const char* type : {"Salmon", "Avocado", "Cucumber"})
      AddTemplate(std::string("Ingredients/") + type, IngredientTemplate(type));
  }

  // The controller with a flat spawn volume around (0, 2, 0) and a main camera 10 units above
  // it looking straight down.
  CollectableIngredientController& CreateController() {
    // The box has no height, so a spawn starts at exactly y = 2, with x from -1 to 1 and z from
    // -0.5 to 0.5. The target at x = 3 lies outside that range, which lets a test see the flight.
    GameObject& level = CreateLevel(Json::array(
        {{{"name", "CollectableIngredients"},
          {"components",
           {{{"type", "CollectableIngredientController"},
             {"ingredientLayer", 1 << kIngredientLayer},
             {"ingredients", {"Ingredients/Salmon", "Ingredients/Avocado", "Ingredients/Cucumber"}},
             {"spawnCol", "SpawnVolume"},
             {"target", "Target"}}}},
          {"children",
           {{{"name", "SpawnVolume"},
             {"position", {0, 2, 0}},
             {"components",
              {{{"type", "Collider"},
                {"shape", "box"},
                {"size", {2, 0, 1}},
                {"isTrigger", true}}}}},
            {{"name", "Target"}, {"position", {3, 5, 0}}}}}},
         {{"name", "Camera"},
          {"position", {0, 12, 0}},
          {"euler", {90, 0, 0}},
          {"components", {{{"type", "Camera"}, {"main", true}}}}}}));
    engine.Step(kFrame);  // the first frame reads the roll's ingredients
    return *level.GetTransform()
                .Find("CollectableIngredients")
                ->GetGameObject()
                .GetComponent<CollectableIngredientController>();
  }

  std::vector<IngredientType> Collected() const {
    return {PlayerData::CurrentIngredients().begin(), PlayerData::CurrentIngredients().end()};
  }

  // Presses the screen where the ingredient is.
  void TapOn(const IngredientBehaviour& ingredient) {
    // The screen point is worked out at the moment of the tap because the ingredient keeps moving.
    // Press and release get a frame each.
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(ingredient.GetTransform().Position());
    engine.Events().PointerDown({screen.x, screen.y});
    engine.Step(kFrame);
    engine.Events().PointerUp({screen.x, screen.y});
    engine.Step(kFrame);
  }
};

TEST_F(CollectableIngredientTest, EveryFifthCountLevelSpawnsAnIngredientOfTheRoll) {
  auto& controller = CreateController();
  EXPECT_EQ(controller.IngredientsTypesToSpawn(),
            (std::vector<IngredientType>{IngredientType::Salmon, IngredientType::Avocado,
                                         IngredientType::Cucumber}));
  PlayerData::SetIngredientTutorialPlayed(true);
  struct Case {
    int countLevel;
    bool spawns;
  };
  for (const Case c : {Case{4, false}, Case{5, true}, Case{6, false}, Case{10, true},
                       Case{14, false}, Case{15, true}}) {
    // A spawned ingredient can still be on screen in the next case, so a spawn is recognised by a
    // changed pointer: at 6 the one from 5 must still be the last.
    IngredientBehaviour* before = controller.LastSpawned();
    PlayerData::SetCurrentCountLevel(c.countLevel);
    // No frame runs in between: the spawn happens within SetCurrentCountLevel.
    IngredientBehaviour* after = controller.LastSpawned();
    EXPECT_EQ(after != nullptr && after != before, c.spawns) << c.countLevel;
    if (c.spawns) {
      const Vector3 p = after->GetTransform().Position();
      EXPECT_GE(p.x, -1);
      EXPECT_LE(p.x, 1);
      EXPECT_FLOAT_EQ(p.y, 2);
      EXPECT_GE(p.z, -0.5f);
      EXPECT_LE(p.z, 0.5f);
      EXPECT_EQ(after->Type(), controller.LastSpawnedType());
    }
    engine.Step(kFrame);
  }
}

TEST_F(CollectableIngredientTest, ASpawnReplacesTheIngredientOnScreen) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  controller.SpawnIngredient();
  // A Ref turns false once its object is destroyed, which a plain pointer could not show. The
  // frame before the check gives the destruction time to take effect.
  const Ref<IngredientBehaviour> first(controller.LastSpawned());
  controller.SpawnIngredient();
  engine.Step(kFrame);
  EXPECT_FALSE(first);
  EXPECT_NE(controller.LastSpawned(), nullptr);
}

TEST_F(CollectableIngredientTest, AMissedIngredientSinksForNineSecondsAndIsGoneUncollected) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  controller.SpawnIngredient();
  const Ref<IngredientBehaviour> ingredient(controller.LastSpawned());
  Run(4.5);
  ASSERT_TRUE(ingredient);
  // The way down goes from y = 2 to -0.5 in 9 s at an even speed, so half the time gives (2 - 0.5)
  // / 2 = 0.75.
  EXPECT_NEAR(ingredient->GetTransform().Position().y, (2 - 0.5) / 2, 0.02);
  Run(4.4);
  ASSERT_TRUE(ingredient);
  Run(0.2);
  EXPECT_FALSE(ingredient);
  EXPECT_TRUE(Collected().empty());
}

TEST_F(CollectableIngredientTest, TappingTheIngredientCollectsItAndItFliesToTheTarget) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  std::vector<IngredientType> announced;
  ScopedConnection record =
      IngredientBehaviour::Collected.Add([&](IngredientType t) { announced.push_back(t); });
  controller.SpawnIngredient();
  const Ref<IngredientBehaviour> ingredient(controller.LastSpawned());
  const IngredientType type = controller.LastSpawnedType();
  Run(1);

  TapOn(*ingredient);
  record.Disconnect();
  EXPECT_EQ(Collected(), std::vector<IngredientType>{type});
  EXPECT_EQ(announced, std::vector<IngredientType>{type});
  EXPECT_EQ(std::count(controller.IngredientsTypesToSpawn().begin(),
                       controller.IngredientsTypesToSpawn().end(), type),
            0);
  // With the collider off, a second tap during the flight cannot hit it again.
  EXPECT_FALSE(ingredient->GetGameObject().GetComponent<Collider>()->Enabled());

  // It pops for 0.6 s, then jumps towards the target while shrinking, for 2 s.
  Run(2.4);
  // The two phases take 2.6 s: after 2.4 s it is still flying, and 0.4 s more take it past the
  // end. It started at x = 1 at most, so an x above 2 shows it is on its way to the target at 3.
  ASSERT_TRUE(ingredient);
  const Transform& flying = ingredient->GetTransform();
  EXPECT_GT(flying.Position().x, 2);
  EXPECT_LT(flying.LocalScale().x, 0.25f);
  Run(0.4);
  EXPECT_FALSE(ingredient);
  EXPECT_EQ(Collected(), std::vector<IngredientType>{type});
}

TEST_F(CollectableIngredientTest, ATapBesideTheIngredientCollectsNothing) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  controller.SpawnIngredient();
  // The camera looks straight down at the spawn volume, so the ingredient is near the middle of
  // the screen and this point is well off it.
  engine.Events().PointerDown({5, 5});
  Run(0.1);
  EXPECT_TRUE(Collected().empty());
  EXPECT_NE(controller.LastSpawned(), nullptr);
}

TEST_F(CollectableIngredientTest, TheRollOffersEachIngredientOncePerLevel) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  for (int i = 0; i < 3; ++i) {
    controller.SpawnIngredient();
    controller.CollectIngredient(controller.LastSpawned());
  }
  EXPECT_TRUE(controller.IngredientsTypesToSpawn().empty());
  std::vector<IngredientType> collected = Collected();
  // The test does not rely on the order of spawning, so the result is sorted, by enum value,
  // before it is compared.
  std::sort(collected.begin(), collected.end());
  EXPECT_EQ(collected,
            (std::vector<IngredientType>{IngredientType::Avocado, IngredientType::Cucumber,
                                         IngredientType::Salmon}));
  controller.SpawnIngredient();
  EXPECT_EQ(controller.LastSpawned(), nullptr);
}

TEST_F(CollectableIngredientTest, AfterARestartWithOneCollectedTwoRemain) {
  // Stored before the controller is created, because the first frame in CreateController works out
  // which types remain.
  PlayerData::CurrentIngredients().Add(IngredientType::Avocado);
  auto& controller = CreateController();
  EXPECT_EQ(controller.IngredientsTypesToSpawn(),
            (std::vector<IngredientType>{IngredientType::Salmon, IngredientType::Cucumber}));
}

TEST_F(CollectableIngredientTest, TheFirstIngredientEverFreezesTheGameWithTheHintFourSecondsLater) {
  auto& controller = CreateController();
  ASSERT_FALSE(PlayerData::IngredientTutorialPlayed());
  controller.SpawnIngredient();
  const Ref<IngredientBehaviour> ingredient(controller.LastSpawned());
  Run(3.9);
  EXPECT_EQ(engine.Time().TimeScale(), 1);
  EXPECT_EQ(ActiveHintCaption(), "");
  Run(0.2);
  EXPECT_EQ(engine.Time().TimeScale(), 0);
  EXPECT_EQ(ActiveHintCaption(), "Tap: Tap on Ingredient to Collect");
  const float frozenAt = ingredient->GetTransform().Position().y;
  Run(1);
  // Exactly equal, since with a time scale of 0 no game time passes, though frames still run.
  EXPECT_EQ(ingredient->GetTransform().Position().y, frozenAt) << "it stops sinking";

  // The tap has to work while game time stands still, as it is what sets time going again.
  TapOn(*ingredient);
  Run(0.1);
  EXPECT_EQ(engine.Time().TimeScale(), 1);
  EXPECT_TRUE(PlayerData::IngredientTutorialPlayed());
  EXPECT_EQ(Collected().size(), 1u) << "the tap and the hint's completion count once";

  controller.SpawnIngredient();
  Run(5);
  EXPECT_EQ(engine.Time().TimeScale(), 1);
  EXPECT_EQ(ActiveHintCaption(), "") << "later ingredients come without the hint";
}

TEST_F(CollectableIngredientTest, CollectingBeforeTheHintKeepsItForTheNextIngredient) {
  auto& controller = CreateController();
  controller.SpawnIngredient();
  Run(1);
  TapOn(*controller.LastSpawned());
  // Past the 4 s at which the hint would have come: collecting at 1 s called it off without using
  // it up.
  Run(4);
  EXPECT_EQ(engine.Time().TimeScale(), 1);
  EXPECT_EQ(ActiveHintCaption(), "");
  EXPECT_FALSE(PlayerData::IngredientTutorialPlayed());

  controller.SpawnIngredient();
  Run(4.1);
  EXPECT_EQ(ActiveHintCaption(), "Tap: Tap on Ingredient to Collect");
}

TEST_F(CollectableIngredientTest, RollsTakenAfterACollectionShowTheIngredient) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  // A roll's look is settled when it leaves the pool: this one goes out before the collection, the
  // other after it.
  GameObject* before = pool->SpawnFromPool("sushi1");
  engine.Step(kFrame);
  controller.SpawnIngredient();
  const IngredientType type = controller.LastSpawnedType();
  controller.CollectIngredient(controller.LastSpawned());
  GameObject* after = pool->SpawnFromPool("sushi1");
  engine.Step(kFrame);

  // Looks up the type among the roll's ingredients and tells whether its object is switched on; a
  // type the roll does not have counts as not shown.
  const auto shows = [](const GameObject& roll, IngredientType t) {
    for (const IngredientData& data : roll.GetComponent<SushiBehaviour>()->IngredientDatas())
      if (data.Type == t) return data.Object->ActiveSelf();
    return false;
  };
  EXPECT_TRUE(shows(*after, type));
  EXPECT_FALSE(shows(*before, type)) << "a roll already out keeps its look";
}

TEST_F(CollectableIngredientTest, LevelCompletionDestroysTheIngredientOnScreenAndStopsTaps) {
  auto& controller = CreateController();
  PlayerData::SetIngredientTutorialPlayed(true);
  controller.SpawnIngredient();
  const Ref<IngredientBehaviour> ingredient(controller.LastSpawned());
  // Raised by hand in place of finishing the level; the Step after it lets the destruction take
  // effect.
  LevelBehaviour::Completed.Raise(true);
  engine.Step(kFrame);
  EXPECT_FALSE(ingredient);
  EXPECT_FALSE(controller.RaycastEnabled());
}

}  // namespace
}  // namespace makiru
