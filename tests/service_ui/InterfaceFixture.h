#pragma once
// The shipped interface scene on the game's own resources: the panels, popups, overlays, the
// dimming layer and the sound components, with every component type of the game registered,
// the player data at its defaults in an in-memory store, and helpers that press interface
// objects the way a player does, by pointer events at their place on the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/GameComponents.h"
#include "game_ui/GameUiComponents.h"
#include "leaderboard/LeaderboardComponents.h"
#include "navigation/Nav.h"
#include "navigation/NavigationComponents.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "service_ui/ServiceUiComponents.h"

namespace makiru::service_ui_test {

inline std::filesystem::path ResourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
}

inline EngineOptions GameResources() {
  EngineOptions options;
  options.resourceRoot = ResourceRoot();
  return options;
}

class InterfaceFixture : public ::testing::Test {
 protected:
  explicit InterfaceFixture(EngineOptions options = GameResources()) : engine(std::move(options)) {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    RegisterGameComponents(engine.Registry());
    RegisterNavigationComponents(engine.Registry());
    RegisterLeaderboardComponents(engine.Registry());
    RegisterGameUiComponents(engine.Registry());
    RegisterServiceUiComponents(engine.Registry());
  }

  // Builds the interface scene and runs its first frames, with the in-game panel open.
  void BuildInterface() {
    const Prefab* scene = engine.GetResources().LoadPrefab("Scenes/Interface");
    ASSERT_NE(scene, nullptr);
    interface = engine.Instantiate(*scene);
    ASSERT_NE(interface, nullptr);
    Frames(1);
    ASSERT_NE(Nav::Panel(), nullptr);
    Nav::Panel()->Open("InGamePanel");
    Frames(2);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.01);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / 0.01 + 0.5)); }

  GameObject& Find(const std::string& path) const {
    Transform* found = interface->GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->GetGameObject();
  }
  Vector2 CentreOf(const std::string& path) const {
    return RectTransform::Of(Find(path)).GetScreenRect().Center();
  }
  // Press and lift over the object, a frame apart, then let the frame after run.
  void Tap(Vector2 at) {
    engine.Events().PointerDown(at);
    Frames(1);
    engine.Events().PointerUp(at);
    Frames(1);
  }
  void Tap(const std::string& path) { Tap(CentreOf(path)); }

  std::string ActivePopup() const {
    const ContentBase* view = Nav::Popup() ? Nav::Popup()->ActiveView() : nullptr;
    return view ? view->ContentType() : "";
  }
  std::string ActiveOverlay() const {
    const ContentBase* view = Nav::Overlay() ? Nav::Overlay()->ActiveView() : nullptr;
    return view ? view->ContentType() : "";
  }

  Console::Capture console;
  Engine engine;
  GameObject* interface = nullptr;
};

}  // namespace makiru::service_ui_test
