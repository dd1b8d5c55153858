#pragma once
// Shared by the game-over panel tests: the game's panel template, in the layout a test asks
// for, instantiated where the panel manager puts it (Interface/PanelCanvas), with the player
// data loaded, and helpers that press buttons through the pointer and watch the coins.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/GameOverPanelParams.h"
#include "game_ui/GameOverPanel.h"
#include "game_ui/GameUiComponents.h"
#include "leaderboard/LeaderboardComponents.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace makiru::test {

struct PanelLayout {
  bool adsAvailable = false;
  bool isLeaderboardActive = true;
};

inline std::filesystem::path ResourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
}

// The game's resources, an in-memory store.
inline EngineOptions GameEngineOptions() {
  EngineOptions options;
  options.resourceRoot = ResourceRoot();
  return options;
}

class GameOverPanelFixture : public ::testing::Test {
 protected:
  static constexpr float Frame = 1.0f / 60;

  GameOverPanelFixture() : engine(GameEngineOptions()) {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    RegisterLeaderboardComponents(engine.Registry());
    RegisterGameUiComponents(engine.Registry());
  }

  // `edit` may change the panel component's template fields before the panel is built.
  GameOverPanel& Build(PanelLayout layout, const std::function<void(Json&)>& edit = {}) {
    auto json = engine.GetResources().LoadJson("UI/Panels/GameOverPanel");
    EXPECT_TRUE(json) << "the game's panel template loads";
    for (Json& component : (*json)["components"]) {
      if (component["type"] != "GameOverPanel") continue;
      component["adsAvailable"] = layout.adsAvailable;
      component["isLeaderboardActive"] = layout.isLeaderboardActive;
      if (edit) edit(component);
    }
    GameObject& interface = engine.CreateGameObject("Interface");
    GameObject& canvas = engine.CreateGameObject("PanelCanvas", &interface.GetTransform());
    canvas.AddComponent<Canvas>();
    GameObject* object = engine.Instantiate(Prefab::FromJson(*json), &canvas.GetTransform());
    panel = object->GetComponent<GameOverPanel>();
    return *panel;
  }

  std::shared_ptr<GameOverPanelParams> Open(bool isSuccess, int earnedCoin) {
    auto params = std::make_shared<GameOverPanelParams>(isSuccess, earnedCoin, [this] {
      ++completed;
      moneyAtCompletion = PlayerData::Money();
    });
    panel->OpenPanel(params);
    return params;
  }

  GameObject& Part(const std::string& path) const {
    Transform* found = panel->GetTransform().Find(path);
    EXPECT_TRUE(found) << path;
    return found->GetGameObject();
  }
  template <typename T>
  T& Part(const std::string& path) const {
    return *Part(path).GetComponent<T>();
  }

  // A press and release over the button's middle, as a finger would.
  void Tap(const std::string& buttonPath) {
    const Vector2 point = Part<RectTransform>(buttonPath).GetScreenRect().Center();
    engine.Events().PointerDown(point);
    engine.Events().PointerUp(point);
    engine.Step(Frame);
  }

  void Run(float seconds) { engine.Advance(seconds, Frame); }

  Engine engine;
  GameOverPanel* panel = nullptr;
  int completed = 0;
  float moneyAtCompletion = -1;
};

}  // namespace makiru::test
