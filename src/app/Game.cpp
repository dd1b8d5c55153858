#include "app/Game.h"

#include "app/DesktopSdkSetup.h"
#include "app/ResourceLocation.h"
#include "game/GameComponents.h"
#include "game/GameFlowServices.h"
#include "game_ui/GameFlowScreens.h"
#include "game_ui/GameUiComponents.h"
#include "leaderboard/LeaderboardComponents.h"
#include "navigation/NavigationComponents.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/DesktopReachability.h"
#include "platform/net/CurlHttpClient.h"
#include "service_ui/CommonUiController.h"
#include "service_ui/ServiceUiComponents.h"
#include "tracking/ZelAnalyticsController.h"
#include "tracking/ZelFacebookController.h"
#include "tracking/ZelTQAppsFlyerController.h"
#include "tracking/ZelTqController.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru {
namespace {

constexpr const char* kApplicationId = "com.sprigbase.makiru";

// The desktop's services for the engine. Without a backend, or with --offline, the network
// reads as unreachable, so the client starts offline.
void ConnectDesktopServices(const GameOptions& options, EngineOptions& engine) {
  engine.device = std::make_shared<DesktopDevice>(kApplicationId, MAKIRU_VERSION, options.dataDir);
  if (!options.backend || options.offline) {
    engine.reachability = std::make_shared<FixedReachability>(NetworkReachability::NotReachable);
    return;
  }
  engine.http = std::make_shared<CurlHttpClient>(CurlHttpClientOptions{options.backend->caFile});
  const std::string& url = options.backend->baseUrl;
  const auto hostStart = url.find("://") + 3;
  std::string host = url.substr(hostStart, url.find_first_of("/", hostStart) - hostStart);
  if (host.front() == '[')
    host = host.substr(0, host.find(']') + 1);
  else
    host = host.substr(0, host.find(':'));
  engine.reachability = std::make_shared<DesktopReachability>(
      DesktopReachability::IsLoopbackHost(host) ? LoopbackBackend::Yes : LoopbackBackend::No);
}

}  // namespace

Game::Game(const GameOptions& options) {
  EngineOptions engineOptions;
  engineOptions.resourceRoot =
      options.resourceRoot.empty() ? DefaultResourceRoot() : options.resourceRoot;
  if (!options.dataDir.empty()) engineOptions.storePath = StorePath(options.dataDir);
  engineOptions.randomSeed = options.randomSeed;
  ConnectDesktopServices(options, engineOptions);
  _engine = std::make_unique<Engine>(engineOptions);
  ConnectDesktopSdks(options);
  // The application's start-up step, before any scene component.
  ZelFacebookController::Initialize();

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
  GameFlowServices::Connect(static_cast<GameReports*>(&_reports));

  if (!std::filesystem::is_directory(engineOptions.resourceRoot)) {
    Console::Error("Game: there is no resources folder at \"" +
                   engineOptions.resourceRoot.string() + "\"");
    return;
  }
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
  ZelTqIDFAController::Initialize();
  CommonUiController::Initialize();
  _updateRequiredLine = ZelTqControllerBase::UpdateRequired.Add([] {
    Console::Warning(
        "makiru: this version is older than the backend's minimum client version; "
        "an update is required");
  });
  // It opens the game's gate once the remote settings are ready (online or stored).
  _engine->CreateGameObject("ZelTqController").AddComponent<ZelTqController>(options.backend);
  // After the controller, so that the client's configuration exists on their first frames.
  _engine->CreateGameObject("ZelAnalyticsController").AddComponent<ZelAnalyticsController>();
  _engine->CreateGameObject("ZelTQAppsFlyerController")
      .AddComponent<ZelTQAppsFlyerController>()
      .SetDevToken(options.backend ? options.backend->appsFlyerDevKey : std::string());
}

Game::~Game() {
  GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
  GameFlowServices::Connect(static_cast<ScreenTransition*>(nullptr));
  GameFlowServices::Connect(static_cast<GameReports*>(nullptr));
}

}  // namespace makiru
