#include "app/Game.h"

#include "app/BackendGateStandIn.h"
#include "game/GameComponents.h"
#include "game/GameFlowServices.h"
#include "game_ui/GameFlowScreens.h"
#include "game_ui/GameUiComponents.h"
#include "leaderboard/LeaderboardComponents.h"
#include "navigation/NavigationComponents.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "service_ui/ServiceUiComponents.h"

#ifndef MAKIRU_RESOURCE_DIR
#define MAKIRU_RESOURCE_DIR "resources"
#endif

namespace makiru {

Game::Game(const GameOptions& options) {
  EngineOptions engineOptions;
  engineOptions.resourceRoot = options.resourceRoot.empty()
                                   ? std::filesystem::path(MAKIRU_RESOURCE_DIR)
                                   : options.resourceRoot;
  if (!options.dataDir.empty()) engineOptions.storePath = StorePath(options.dataDir);
  engineOptions.randomSeed = options.randomSeed;
  _engine = std::make_unique<Engine>(engineOptions);

  // The player model is class-wide; a new game starts from its defaults before loading.
  PlayerData::RestoreDefaults();
  RegisterGameComponents(_engine->Registry());
  RegisterNavigationComponents(_engine->Registry());
  RegisterLeaderboardComponents(_engine->Registry());
  RegisterGameUiComponents(_engine->Registry());
  RegisterServiceUiComponents(_engine->Registry());

  _screens = std::make_unique<GameFlowScreens>();
  GameFlowServices::Connect(static_cast<PanelNavigator*>(_screens.get()));
  GameFlowServices::Connect(static_cast<ScreenTransition*>(_screens.get()));

  // The interface comes first: the game opens its loading panel as soon as it is created.
  const Prefab* interfaceScene = _engine->GetResources().LoadPrefab("Scenes/Interface");
  if (!interfaceScene || !_engine->Instantiate(*interfaceScene)) {
    Console::Error("Game: the interface scene \"Scenes/Interface\" cannot be built");
    return;
  }
  const Prefab* scene = _engine->GetResources().LoadPrefab("Scenes/Game");
  if (!scene) {
    Console::Error("Game: the first scene \"Scenes/Game\" cannot be loaded");
    return;
  }
  _started = _engine->Instantiate(*scene) != nullptr;
  _engine->CreateGameObject("BackendGateStandIn").AddComponent<BackendGateStandIn>();
}

Game::~Game() {
  GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
  GameFlowServices::Connect(static_cast<ScreenTransition*>(nullptr));
}

}  // namespace makiru
