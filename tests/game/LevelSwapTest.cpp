#include <gtest/gtest.h>

#include <string>

#include "backend/ZelTqControllerBase.h"
#include "game/EatingEndGameController.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/InGameController.h"
#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// Two levels with a plate each, swapped by the game's own cycle with no screens connected:
// the cover comes up at once, so the next level is built in the frame in which the last one is
// destroyed, while the last level's plate controller still holds the singleton.
class LevelSwapTest : public ::testing::Test {
 protected:
  LevelSwapTest() {
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    for (const char* name : {"a", "b"}) {
      const Json plate = {
          {"name", "EatingEndGame"},
          {"components", {{{"type", "EatingEndGameController"}, {"plate", "Plate"}}}},
          {"children", {{{"name", "Plate"}}}}};
      engine.GetResources().Add(std::string("Levels/Level_") + name,
                                Prefab::FromJson({{"name", std::string("Level_") + name},
                                                  {"components", {{{"type", "LevelBehaviour"}}}},
                                                  {"children", {plate}}}));
    }
    ZelTqControllerBase::SetIsInitialized(true);
    engine.CreateGameObject("InGame").AddComponent<InGameController>().SetLevels({"a", "b"});
    engine.CreateGameObject("Game").AddComponent<GameController>();
  }

  LevelBehaviour* Live() const { return InGameController::Instance()->CurrentLevel(); }

  Engine engine;
};

TEST_F(LevelSwapTest, TheNextLevelKeepsItsPlateWhenTheCoverComesUpAtOnce) {
  engine.Step(0.02);
  ASSERT_NE(Live(), nullptr);
  Ref<EatingEndGameController> first = EatingEndGameController::Instance();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetTransform().IsChildOf(Live()->GetTransform()));

  Live()->Complete(true, 0);
  // The completion, 1 s to the game-over screen, which the stand-in ends a frame later.
  engine.Advance(1.2, 0.02);
  ASSERT_NE(Live(), nullptr);
  ASSERT_EQ(Live()->GetGameObject().Name(), "Level_b");
  EXPECT_FALSE(first) << "the last level's plate went with its level";

  Transform* plate = Live()->GetTransform().Find("EatingEndGame/Plate");
  ASSERT_NE(plate, nullptr) << "the new level's plate must not destroy itself as a second copy";
  EatingEndGameController* eating = EatingEndGameController::Instance();
  ASSERT_NE(eating, nullptr);
  EXPECT_TRUE(eating->GetTransform().IsChildOf(Live()->GetTransform()));
  EXPECT_EQ(eating->Plate(), plate);
}

}  // namespace
}  // namespace makiru
