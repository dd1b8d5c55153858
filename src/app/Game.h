#pragma once
// The program's composition root: the engine with its services, the game's component types,
// and the first scene. Both the window and headless runs drive one of these.
//
//   Game game({.dataDir = dir});
//   game.GetEngine().Step(1.0 / 30);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "backend/BackendSettings.h"
#include "platform/Engine.h"
#include "platform/Event.h"

namespace makiru {

class GameFlowScreens;

struct GameOptions {
  std::filesystem::path dataDir;       // where the save data lives; empty keeps it in memory
  std::filesystem::path resourceRoot;  // empty: the program's own (app/ResourceLocation.h)
  std::uint32_t randomSeed = 1;
  // The backend's deployment settings (none: no backend, the game runs offline), and a run
  // that reports no network connection even with a backend.
  std::optional<BackendSettings> backend = std::nullopt;
  bool offline = false;
};

class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& GetEngine() { return *_engine; }
  // False when the first scene could not be built (the reason is on the console).
  bool Started() const { return _started; }

  static std::filesystem::path StorePath(const std::filesystem::path& dataDir) {
    return dataDir / "save.db";
  }

 private:
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<GameFlowScreens> _screens;
  bool _started = false;
  // Until the service screens show the update popup, the player reads it on the console.
  ScopedConnection _updateRequiredLine;
};

}  // namespace makiru
