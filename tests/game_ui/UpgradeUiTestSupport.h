#pragma once
// Shared by the upgrade interface tests: an engine on the game's own resources (the upgrade
// definitions and the button template), the player data at its defaults in an in-memory
// store, the game and interface components registered, and a record of progress reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/EconomyController.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameFlowServices.h"
#include "game_ui/GameUiComponents.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru::upgrade_test {

inline std::filesystem::path ResourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
}

inline EngineOptions GameResources(std::filesystem::path root = ResourceRoot()) {
  EngineOptions options;
  options.resourceRoot = std::move(root);
  return options;
}

// The progress calls in the order they were made: "stop 1", "start".
class RecordedReports final : public GameReports {
 public:
  void StartProgress() override { calls.push_back("start"); }
  void StopProgress(int status) override { calls.push_back("stop " + std::to_string(status)); }
  void ReportFirstLevelCompleted() override {}
  std::vector<std::string> calls;
};

class UpgradeUiFixture : public ::testing::Test {
 protected:
  explicit UpgradeUiFixture(EngineOptions options = GameResources()) : engine(std::move(options)) {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    RegisterGameComponents(engine.Registry());
    RegisterGameUiComponents(engine.Registry());
    EconomyController::SlotCountLimit = 12;
    GameConfig::UpgradesAvailable = true;
    GameFlowServices::Connect(static_cast<GameReports*>(&reports));
  }
  ~UpgradeUiFixture() override { GameFlowServices::Connect(static_cast<GameReports*>(nullptr)); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(1.0 / 100);
  }
  void Seconds(double seconds) { engine.Advance(seconds, 1.0 / 100); }

  Console::Capture console;
  Engine engine;
  RecordedReports reports;
};

}  // namespace makiru::upgrade_test
