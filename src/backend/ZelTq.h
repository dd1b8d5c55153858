#pragma once
// The backend client's one entry point: its shared state (configuration, player id, game
// settings), the start-up handshake with the backend, the server's clock, and a hook that runs
// code once the handshake has succeeded.
//
//   ZelTq{ZelTqGameSettings(storeId, false, false, true)};   // fills the shared state
//   ZelTq::Initialize(std::make_shared<ZelTqConfig>(gameId, secret));
//   ZelTq::DoAfterInitialized([] { ReportSomething(ZelTq::PlayerId()); });
//
// All state is class-wide; constructing an instance fills it, makes the quality tuner and, the
// first time, the reporters (Reporting, PlayerProgress), which then live until the engine ends.
// Initialize waits for a connection (the connectivity monitor), then runs the handshake routine
// on the keyed routine runner: a form POST to ZelTqTrackerUrl + "/initialize", 5 s time-out on the
// first attempt and 10 s after any failure; a failed attempt is tried again 10 s of real time
// later, for ever. Status goes NotStarted → (WaitingToConnectInternet →) Initializing → Failed |
// Initialized, with RetryingToSolveConnectionProblems set before a request that follows a
// failure; StatusChanged is raised on every real change. Initialized is raised once, before the
// status reads Initialized. An answer is accepted only with HTTP 200, a "ServerReturnCode" of
// 0, an integer "playerId" other than 0 and a readable "gameSettings" text; anything else is a
// failed attempt. Main thread only; the shared state goes back to its start when the engine
// ends.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/InitializationStatus.h"
#include "backend/ZelTqConfig.h"
#include "backend/ZelTqGameSettings.h"
#include "backend/ZelTqPlayerProgress.h"
#include "backend/ZelTqReporting.h"
#include "kit/DateTimeExtensions.h"
#include "kit/JsonValue.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/ReadinessGate.h"
#include "platform/Routine.h"
#include "platform/net/HttpForm.h"

namespace makiru {

class ZelTqLiveTune;
class ZelRemoteSettingsProvider;

class ZelTq {
 public:
  explicit ZelTq(ZelTqGameSettings gameSettings);

  static void Initialize(std::shared_ptr<ZelTqConfig> config);
  static void DoAfterInitialized(
      std::function<void(const kit::JsonObject&, const ZelTqGameSettings&)> action);
  static void DoAfterInitialized(std::function<void()> action);
  // A form holding the common fields: "clientApiVersion", "secretKey", "gameId".
  static HttpForm CreateRequest();
  // Opens the game's store page with the platform's URL opener.
  static void OpenStorePage();

  static bool IsInitialized() { return _playerId != 0; }
  static std::int64_t PlayerId() { return _playerId; }
  static InitializationStatus Status() { return _status; }
  // Why the last handshake attempt failed, for a person to read ("HTTP status 500", libcurl's
  // text for a connection or certificate problem, the backend's refusal with its code); empty
  // before any failure and after a success. Set before the status changes to Failed.
  static const std::string& LastFailure() { return _lastFailure; }
  static UtcDateTime ServerTime() { return _serverTime; }
  // Also sets the difference between the device's clock and the server's.
  static void SetServerTime(UtcDateTime value);
  // The device's UTC time corrected by the server's clock once initialized.
  static UtcDateTime ServerTimeNow();
  static ZelTqConfig* Config() { return _config.get(); }
  static ZelTqGameSettings& GameSettings() { return _gameSettings; }
  // The account reporter (with the session reporter) and the progress tracker, made by the
  // first constructor; only once one exists.
  static ZelTqReporting& Reporting() { return *_reporting; }
  static ZelTqPlayerProgress& PlayerProgress() { return *_playerProgress; }
  static bool HasReporters() { return _reporting && _playerProgress; }
  // The quality tuner, made by the constructor; nullptr before.
  static ZelTqLiveTune* LiveTune() { return _liveTune.get(); }
  // The one shared remote settings provider (ZelTqRemoteSettings), made at the first call;
  // it listens to the handshake from then on.
  static ZelRemoteSettingsProvider& RemoteSettings();
  // The parsed answer of the last handshake attempt, when it was a JSON object.
  static const std::optional<kit::JsonObject>& Parameters() { return _parameters; }

  static Event<const kit::JsonObject&, const ZelTqGameSettings&> Initialized;
  static Event<InitializationStatus> StatusChanged;

  // The backend's HTTPS base address, without a trailing slash (a deployment setting).
  static std::string ZelTqTrackerUrl;
  static int SimulatePlatform;
  static constexpr int RetryIntervalInSeconds = 10;
  static constexpr const char* GameSettingsKey = "gameSettings";
  static constexpr const char* ServerTimeKey = "serverTime";
  static ZelLog Log;

  static void Reset();

 private:
  static void SetStatus(InitializationStatus status);
  static Routine InitializeRoutine();
  static void OnInitializationFailed();

  static constexpr double _clientApiVersion = 1.2;
  static ReadinessGate<const kit::JsonObject&, const ZelTqGameSettings&> _initializedGate;
  static std::int64_t _playerId;
  static InitializationStatus _status;
  static bool _failedOnce;
  static std::string _lastFailure;
  static std::optional<kit::JsonObject> _parameters;
  static ZelTqGameSettings _gameSettings;
  static std::chrono::milliseconds _serverClientTimeDiff;
  static UtcDateTime _serverTime;
  static std::shared_ptr<ZelTqConfig> _config;
  static std::unique_ptr<ZelTqReporting> _reporting;
  static std::unique_ptr<ZelTqPlayerProgress> _playerProgress;
  static std::shared_ptr<ZelTqLiveTune> _liveTune;
  static std::unique_ptr<ZelRemoteSettingsProvider> _remoteSettings;
};

}  // namespace makiru
