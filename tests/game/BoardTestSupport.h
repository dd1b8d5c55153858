/*
 * Builds the board as JSON from the inside out: Slot makes the slots of a Row, and Level joins the
 * rows with one Blade per row under a root object. BoardTest registers the component types and
 * fills the pool first; a derived test then calls CreateLevel, which turns that JSON into a prefab
 * and instantiates it, and reaches the parts with Find. Components refer to their child objects by
 * name, so a name changed in one place must be changed in the other too.
 */
#pragma once
// A small cutting board built in the test: a level root with the shared blade progress, a
// blade set with one blade per row, rows of slots laid out on rings, and optional cameras;
// the object pool holds the level's rolls and the coin texts, and the InGameController knows
// the level as the current one. The pieces mirror the shipped level data
// (resources/Levels/generate_levels.py) at a smaller size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/InGameController.h"
#include "game/ObjectPool.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"

namespace makiru::board_test {

// Local z at which slot and blade boxes are both centred. A blade reaches from 0.275 to 0.325,
// inside a slot's 0.2 to 0.4, so the two overlap in height.
inline constexpr float kBladeHeight = 0.3f;

// The slot object stays at the centre and is turned by the angle; collider and children sit at x =
// radius, which puts them on the ring. Index 0 becomes Slot_1.
inline Json Slot(int index, float angle, float radius) {
  return {{"name", "Slot_" + std::to_string(index + 1)},
          {"euler", {0, 0, angle}},
          {"components",
           {{{"type", "Collider"},
             {"shape", "box"},
             {"center", {radius, 0, kBladeHeight}},
             {"size", {0.3, 0.3, 0.2}},
             {"isTrigger", true}},
            {{"type", "SushiSlotBehaviour"},
             {"sushiPosition", "SushiPosition"},
             {"blocker", "Blocker"},
             {"rotation", {0, 0, 0}}}}},
          {"children",
           {{{"name", "SushiPosition"}, {"position", {radius, 0, 0}}},
            {{"name", "Blocker"}, {"position", {radius, 0, 0.05}}}}}};
}

// `firstAngle` places the first slot; the others follow at 360 / count degrees.
inline Json Row(int index, int count, float radius, float firstAngle = 90) {
  Json slots = Json::array();
  // 360 / count is integer division: 8 slots stand 45 degrees apart, while 7 would stand 51 apart
  // and leave a wider last gap.
  for (int i = 0; i < count; ++i)
    slots.push_back(Slot(i, firstAngle + static_cast<float>(i * (360 / count)), radius));
  // Mesh and slots start inactive, so a test has to activate the row before a blade can hit
  // anything.
  return {
      {"name", "Row_" + std::to_string(index + 1)},
      {"components", {{{"type", "SlotRowController"}, {"mesh", "Mesh"}, {"slotsParent", "Slots"}}}},
      {"children",
       {{{"name", "Mesh"}, {"active", false}},
        {{"name", "Slots"}, {"active", false}, {"children", slots}}}}};
}

// The box runs from the centre out along y. A slot turned by 90 degrees lies on that same line, so
// with the default first angle Slot_1 sits where the blade starts.
inline Json Blade(int index, float length) {
  const Json effect = {{"type", "Trail"}, {"emitting", false}};
  return {{"name", "Blade_" + std::to_string(index + 1)},
          {"active", index == 0},
          {"components",
           {{{"type", "Collider"},
             {"shape", "box"},
             {"center", {0, length / 2, kBladeHeight}},
             {"size", {0.08, length, 0.05}},
             {"isTrigger", true}},
            {{"type", "BladeBehaviour"},
             {"trail", "Trail"},
             {"comboTrail", "ComboTrail"},
             {"comboParticle", "ComboParticle"}}}},
          {"children",
           {{{"name", "Trail"}, {"components", {effect}}},
            {{"name", "ComboTrail"}, {"components", {effect}}},
            {{"name", "ComboParticle"},
             {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}}}}};
}

struct BoardLayout {
  std::vector<int> rowSlots;
  float firstAngle = 90;
  // Root components besides the LevelBehaviour (cutter, level controller).
  Json components = Json::array();
  Json extraChildren = Json::array();
};

inline Json Level(const BoardLayout& layout) {
  Json blades = Json::array(), bladePaths = Json::array(), rows = Json::array();
  for (std::size_t i = 0; i < layout.rowSlots.size(); ++i) {
    // Radii are 1.0, 1.6, 2.2 and so on. The first blade is 1.3 long: past the outer edge of its
    // own slots at 1.15, short of the next row's inner edge at 1.45.
    const float radius = 1.0f + 0.6f * static_cast<float>(i);
    blades.push_back(Blade(static_cast<int>(i), radius + 0.3f));
    bladePaths.push_back("Blade_" + std::to_string(i + 1));
    rows.push_back(Row(static_cast<int>(i), layout.rowSlots[i], radius, layout.firstAngle));
  }
  // The turn by -90 about x makes the board's local z point up in the world.
  Json board = {
      {"name", "Board"},
      {"euler", {-90, 0, 0}},
      {"children",
       Json::array({{{"name", "Blades"},
                     {"components", {{{"type", "BladesController"}, {"blades", bladePaths}}}},
                     {"children", blades}}})}};
  for (const Json& row : rows) board["children"].push_back(row);
  Json components = Json::array({{{"type", "LevelBehaviour"}, {"sushiName", "sushi1"}}});
  for (const Json& c : layout.components) components.push_back(c);
  Json children = Json::array(
      {{{"name", "BladeProgress"}, {"components", {{{"type", "FloatVariable"}}}}}, board});
  for (const Json& c : layout.extraChildren) children.push_back(c);
  return {{"name", "Level_test"}, {"components", components}, {"children", children}};
}

inline Json Roll() {
  return {
      {"name", "Roll"},
      {"components",
       {{{"type", "SushiBehaviour"},
         {"ings",
          {{{"type", "Salmon"}, {"object", "Salmon"}}, {{"type", "Tuna"}, {"object", "Tuna"}}}}}}},
      {"children",
       {{{"name", "Salmon"}, {"active", false}}, {{"name", "Tuna"}, {"active", false}}}}};
}

class BoardTest : public ::testing::Test {
 protected:
  // Player data is static and outlives a test, so it is reset here. Component types are registered
  // before objects are built from JSON that names them, and the pools are set before Initialize.
  BoardTest() {
    PlayerStats::Initialize(PlayerData::Stats());
    PlayerData::RestoreDefaults();
    RegisterGameComponents(engine.Registry());
    engine.GetResources().Add("Test/Roll", Prefab::FromJson(Roll()));
    engine.GetResources().Add("Test/Coin", Prefab::FromJson({{"name", "Coin"}}));
    pool = &engine.CreateGameObject("ObjectPool").AddComponent<ObjectPool>();
    pool->SetPools({{"sushi1", engine.GetResources().LoadPrefab("Test/Roll"), 4},
                    {"floatingCoin", engine.GetResources().LoadPrefab("Test/Coin"), 2}});
    pool->Initialize();
    inGame = &engine.CreateGameObject("InGame").AddComponent<InGameController>();
  }

  GameObject& CreateLevel(const BoardLayout& layout) {
    engine.GetResources().Add("Levels/Level_test", Prefab::FromJson(Level(layout)));
    GameObject* level = engine.Instantiate(*engine.GetResources().LoadPrefab("Levels/Level_test"));
    EXPECT_NE(level, nullptr);
    inGame->SetCurrentLevel(level->GetComponent<LevelBehaviour>());
    return *level;
  }

  // An empty path means the level's root itself.
  template <typename T>
  T& Find(GameObject& level, const std::string& path) {
    Transform* found = path.empty() ? &level.GetTransform() : level.GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    T* component = found ? found->GetGameObject().GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }

  // As base-class members these exist before a derived test's own members, whose initializers may
  // therefore call CreateLevel. Both pointers refer to components of objects created through the
  // engine and own nothing.
  Engine engine;
  ObjectPool* pool = nullptr;
  InGameController* inGame = nullptr;
};

}  // namespace makiru::board_test
