/*
 * Plays each level named in the game scene from its resource data and checks the board, cameras,
 * end-game plate and income. Level names are read from the scene file when the tests are
 * registered, so a level added to that list is tested without a change here. The fixture sets up
 * player data, component types, pools and the in-game controller before the test body builds a
 * level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/BladesController.h"
#include "game/CutterController.h"
#include "game/EconomyController.h"
#include "game/GameComponents.h"
#include "game/InGameController.h"
#include "game/LevelController.h"
#include "game/ObjectPool.h"
#include "game/Pool.h"
#include "game/SlotRowController.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/RenderComponents.h"

namespace makiru {
namespace {

// Three steps up from tests/game/ShippedLevelsTest.cpp lead to the project root, so the tests need
// the source tree at the path the compiler recorded.
const std::filesystem::path kResources =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";

// The levels the game cycles through, as the first scene lists them.
std::vector<std::string> LevelList() {
  // This runs before any fixture or engine exists, so it opens its own Resources.
  Resources resources(kResources);
  const auto scene = resources.LoadJson("Scenes/Game");
  if (!scene) return {};
  for (const Json& child : (*scene)["children"])
    for (const Json& component : child.value("components", Json::array()))
      if (component.value("type", std::string()) == "InGameController")
        return component["levelList"].get<std::vector<std::string>>();
  return {};
}

// Each shipped level, played from its data with every slot bought: the board, the blades,
// the cameras and the places the plate and the ingredients take.
class ShippedLevelTest : public ::testing::TestWithParam<std::string> {
 protected:
  static EngineOptions Options() {
    EngineOptions options;
    options.resourceRoot = kResources;
    return options;
  }

  ShippedLevelTest() : engine(Options()) {
    PlayerStats::Initialize(PlayerData::Stats());
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    RegisterRenderComponents(engine.Registry());
    auto& pool = engine.CreateGameObject("ObjectPool").AddComponent<ObjectPool>();
    pool.SetPools(Pool::LoadList(engine.GetResources(), "Pools"));
    pool.Initialize();
    inGame = &engine.CreateGameObject("InGame").AddComponent<InGameController>();
  }

  Engine engine;
  InGameController* inGame = nullptr;
};

// An unreadable scene gives an empty list and so no parameterized cases at all; this test then
// fails instead of letting that pass unnoticed.
TEST(ShippedLevels, TheGameCyclesThroughAtLeastThreeLevels) {
  EXPECT_GE(LevelList().size(), 3u);
}

TEST_P(ShippedLevelTest, EverySlotOpensAndIsCutOncePerTurnOfTheLastBlade) {
  Console::Capture console;
  // The count is set before the level is built and must be at least its number of slots, or the
  // rows below would still report closed ones.
  PlayerData::SetCurrentCountLevel(1000);
  const Prefab* prefab = engine.GetResources().LoadPrefab("Levels/Level_" + GetParam());
  ASSERT_NE(prefab, nullptr);
  GameObject* level = engine.Instantiate(*prefab);
  ASSERT_NE(level, nullptr);
  inGame->SetCurrentLevel(level->GetComponent<LevelBehaviour>());
  ASSERT_NE(inGame->CurrentLevel(), nullptr);
  engine.Step(1.0 / 30);

  int slots = 0, rows = 0;
  for (SlotRowController* row : level->GetComponentsInChildren<SlotRowController>(true)) {
    EXPECT_EQ(row->InActiveSlots(), 0) << row->GetGameObject().Name();
    slots += row->TotalSlotCount();
    ++rows;
  }
  EXPECT_GE(rows, 2);
  EXPECT_EQ(EconomyController::SlotCountLimit, slots);
  auto* blades =
      level->GetTransform().Find("Board/Blades")->GetGameObject().GetComponent<BladesController>();
  ASSERT_NE(blades, nullptr);
  // The index starts at zero, so a board with 3 rows ends on blade 2.
  EXPECT_EQ(blades->BladeIndex(), rows - 1) << "one blade per row, the last one shown";

  auto* modes = level->GetComponent<LevelController>();
  ASSERT_NE(modes, nullptr);
  ASSERT_NE(modes->CurrentCutCam(), nullptr);
  EXPECT_TRUE(modes->CurrentCutCam()->Enabled());
  ASSERT_NE(modes->EatCam(), nullptr);
  EXPECT_FALSE(modes->EatCam()->Enabled());
  EXPECT_EQ(level->GetTransform().Find("EatingEndGame/Plate")->ChildCount(), 20u);
  EXPECT_NE(level->GetTransform().Find("CollectableIngredients/SpawnVolume"), nullptr);
  EXPECT_NE(level->GetTransform().Find("CollectableIngredients/Target"), nullptr);

  // Half-turns keep the measurement away from the slots the blade starts on.
  const float turn = EconomyController::NoTouchSpeed();
  // The first hit on a newly opened slot pays nothing, so this lead also uses up those unpaid hits
  // before the money is read.
  engine.Advance(1.5 * turn);
  const float before = PlayerData::Money();
  engine.Advance(turn);
  // In one full turn the blade passes each slot once: 10 slots at 12 a piece would add 120.
  EXPECT_FLOAT_EQ(PlayerData::Money() - before, EconomyController::IncomePerItem() * slots);
  // The data itself must be sound: every component known, every reference found.
  for (const ConsoleLine& line : console.Lines()) {
    // Capturing began before the prefab was loaded, so messages from loading and building the
    // level are searched too.
    EXPECT_EQ(line.text.find("Instantiate"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("\" of field \""), std::string::npos) << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(LevelList()));

}  // namespace
}  // namespace makiru
