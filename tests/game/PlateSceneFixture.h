#pragma once
// A level scene for the plate and the collectable ingredients: the pools of the level's sushi
// ("sushi1", a roll that can show salmon, avocado and cucumber) and of the floating coin texts,
// the hints, the input controller on a full-screen touch surface, the in-game controller with a
// live level, and a main camera looking down at the level from above. The player data starts from
// its defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"
#include "game/ObjectPool.h"
#include "game/Pool.h"
#include "game/TutorialController.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/render/RenderComponents.h"

namespace makiru::test {

class PlateSceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  PlateSceneFixture() {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    RegisterGameComponents(engine.Registry());
    RegisterRenderComponents(engine.Registry());
    // The touch surface over the whole screen, so that presses reach the input controller.
    engine.Instantiate(Prefab::FromJson(
        {{"name", "Input"},
         {"components",
          {{{"type", "Canvas"}}, {{"type", "InputController"}, {"raycastCatcher", "Surface"}}}},
         {"children",
          {{{"name", "Surface"},
            {"components",
             {{{"type", "RectTransform"},
               {"anchorMin", {0, 0}},
               {"anchorMax", {1, 1}},
               {"sizeDelta", {0, 0}}},
              {{"type", "Image"}, {"color", {0, 0, 0, 0}}}}}}}}}));
    AddTemplate("Pools/Sushi1", RollTemplate());
    AddTemplate("Pools/FloatingCoin", {{"name", "FloatingCoin"},
                                       {"components",
                                        {{{"type", "TextRenderer"}, {"color", {1, 1, 1, 0}}},
                                         {{"type", "FloatingTextBehaviour"}}}}});
    engine.Instantiate(Prefab::FromJson(
        {{"name", "Tutorials"},
         {"components",
          {{{"type", "TutorialController"},
            {"tutorials", {{"Tap", "Tap"}, {"SwipeUp", "SwipeUp"}, {"SwipeDown", "SwipeDown"}}}}}},
         {"children",
          {Hint("Tap", {{"type", "TapTutorial"}}),
           Hint("SwipeUp", {{"type", "SwipeTutorial"}, {"up", true}}),
           Hint("SwipeDown", {{"type", "SwipeTutorial"}, {"up", false}})}}}));
    GameObject& poolObject = engine.CreateGameObject("ObjectPool");
    pool = &poolObject.AddComponent<ObjectPool>();
    pool->SetPools(
        {Pool{"sushi1", engine.GetResources().LoadPrefab("Pools/Sushi1"), 4},
         Pool{"floatingCoin", engine.GetResources().LoadPrefab("Pools/FloatingCoin"), 4}});
    pool->Initialize();
    inGame = &engine.CreateGameObject("InGame").AddComponent<InGameController>();
  }

  // Creates the level with the given children and makes it the live level.
  GameObject& CreateLevel(const Json& children) {
    GameObject* level = engine.Instantiate(
        Prefab::FromJson({{"name", "Level"},
                          {"components", {{{"type", "LevelBehaviour"}, {"sushiName", "sushi1"}}}},
                          {"children", children}}));
    inGame->SetCurrentLevel(level->GetComponent<LevelBehaviour>());
    return *level;
  }

  void Run(double seconds) { engine.Advance(seconds, kFrame); }

  std::string ActiveHintCaption() const {
    TutorialController* tutorials = TutorialController::Instance();
    TutorialBase* active = tutorials ? tutorials->ActiveTutorial() : nullptr;
    return active && active->Text()
               ? active->GetGameObject().Name() + ": " + active->Text()->GetText()
               : "";
  }

  static Json RollTemplate() {
    Json ingredients = Json::array(), objects = Json::array();
    for (const char* name : {"Salmon", "Avocado", "Cucumber"}) {
      ingredients.push_back({{"type", name}, {"object", std::string("Ingredients/") + name}});
      objects.push_back({{"name", name}, {"active", false}});
    }
    return {{"name", "Sushi1"},
            {"components", {{{"type", "SushiBehaviour"}, {"ings", ingredients}}}},
            {"children", {{{"name", "Ingredients"}, {"children", objects}}}}};
  }

  void AddTemplate(const std::string& path, const Json& description) {
    engine.GetResources().Add(path, Prefab::FromJson(description));
  }

  Engine engine;
  ObjectPool* pool = nullptr;
  InGameController* inGame = nullptr;

 private:
  static Json Hint(const char* name, Json component) {
    component["handImage"] = "Hand";
    component["text"] = "Caption";
    return {{"name", name},
            {"active", false},
            {"components", {component}},
            {"children",
             {{{"name", "Hand"}, {"components", {{{"type", "RectTransform"}}}}},
              {{"name", "Caption"}, {"components", {{{"type", "Text"}}}}}}}};
  }
};

}  // namespace makiru::test
