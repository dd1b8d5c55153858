#pragma once
// Shared by the interface tests: an engine with the game's and the interface's components,
// the player data at its defaults, and a helper that runs frames while recording something.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/GameComponents.h"
#include "game_ui/GameUiComponents.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru::test {

class GameUiFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.01;

  GameUiFixture() {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    RegisterGameComponents(engine.Registry());
    RegisterGameUiComponents(engine.Registry());
  }

  GameObject& Instantiate(const Json& description) {
    return *engine.Instantiate(Prefab::FromJson(description));
  }

  // Runs `seconds` in frames of kFrame, calling `sample` after every frame.
  void Run(double seconds, const std::function<void()>& sample = {}) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine.Step(kFrame);
      if (sample) sample();
    }
  }

  Engine engine;
};

}  // namespace makiru::test
