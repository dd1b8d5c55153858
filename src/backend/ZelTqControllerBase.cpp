/*
 * Carries a scene component from creation to quit and turns engine callbacks into class-wide
 * events. OnAwake prepares the shared ZelTq state, which Start needs before it can build the
 * configuration and begin the handshake. With or without a backend, the path leads to the remote
 * settings' initialized report, which opens the gate and lets AfterInitialized run. The
 * _firstFrame flag holds back pause and focus events early on, and _initialResolution is the fixed
 * base from which quality levels are scaled.
 */
#include "backend/ZelTqControllerBase.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTq.h"
#include "kit/CoroutineController.h"
#include "kit/DateTimeExtensions.h"
#include "kit/InternetConnectionController.h"
#include "kit/TypeName.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/WeakBind.h"

namespace makiru {

Event<> ZelTqControllerBase::Initialized;
Event<bool> ZelTqControllerBase::PauseStateChanged;
Event<bool> ZelTqControllerBase::FocusStateChanged;
Event<> ZelTqControllerBase::ApplicationQuit;
Event<> ZelTqControllerBase::UpdateRequired;
Event<int, int> ZelTqControllerBase::ResolutionChanged;
// Defined after Initialized because statics in one source file are constructed in order of
// definition, and the gate is built over that event.
ReadinessGate<> ZelTqControllerBase::_gate{ZelTqControllerBase::Initialized};
// Comes last so that everything the reset touches already exists. A new class-wide event has to be
// cleared here too, or its listeners would survive into the next engine.
const ClassWideReset ZelTqControllerBase::_reset([] {
  _gate.Reset();
  Initialized.Clear();
  PauseStateChanged.Clear();
  FocusStateChanged.Clear();
  ApplicationQuit.Clear();
  UpdateRequired.Clear();
  ResolutionChanged.Clear();
});

namespace {

constexpr const char* kCustomBuildNumberForcedKey = "IsCustomBuildNumberUsageForced";
constexpr const char* kCustomBuildNumberKey = "CustomBuildNumber";

// The general form of the invariant culture: the shortest text that reads back the same.
std::string GeneralText(float value) {
  char text[32];
  // to_chars writes no terminating zero, so the string is built from the range up to end. A value
  // of 1.5 gives "1.5" and 2.0 gives "2".
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

// The log tag is provisional: inside a constructor the dynamic type is still this base class, so
// OnAwake replaces the log once the derived type is known.
ZelTqControllerBase::ZelTqControllerBase(std::optional<BackendSettings> settings)
    : Log("ZelTqControllerBase", DebugLevels::Debug), _settings(std::move(settings)) {}

ZelTqControllerBase::~ZelTqControllerBase() = default;

void ZelTqControllerBase::SetIsInitialized(bool value) {
  // SetReady tells whether the value changed, so a repeated report does not raise the event again.
  if (_gate.SetReady(value)) Initialized.Raise();
}

void ZelTqControllerBase::DoAfterInitialized(std::function<void()> action) {
  _gate.DoAfterReady(std::move(action));
}

void ZelTqControllerBase::OnAwake() {
  GetGameObject().MarkDontDestroyOnLoad();
  _firstFrame = true;
  // typeid on *this names the most derived class. Only the part after the last "::" becomes the
  // tag, so makiru::ZelTqController logs as ZelTqController.
  std::string className = DemangledTypeName(typeid(*this));
  if (const auto scope = className.rfind("::"); scope != std::string::npos)
    className.erase(0, scope + 2);
  Log = ZelLog(className, DebugLevels::Debug);
  // Ends the period in which pause and focus are held back. The controller is bound weakly because
  // it may be destroyed before the callback is due.
  CoroutineController::DoAfterFixedUpdate(BindWeak(this, [](ZelTqControllerBase& controller) {
    controller._firstFrame = false;
    controller.Log.Debug("First frame finished!");
  }));
  InternetConnectionController::Initialize();
  // The build's target is Android, whose store identifier is the application's package id.
  const std::string storeId = _settings && _settings->storeId
                                  ? *_settings->storeId
                                  : GetEngine().GetDevice().ApplicationId();
  // The temporary is built for its effect on the class-wide ZelTq state, which Initialize uses
  // from Start onwards. The two false arguments switch off legacy marketing and subscription;
  // persistent progress stays off without deployment settings.
  ZelTq{ZelTqGameSettings(storeId, false, false, _settings && _settings->persistentProgress)};
  // AfterInitialized dereferences this optional without a check, so it has to be filled here,
  // before Start can lead to the gate opening.
  _idfaAuthenticationOnInitialize.emplace("idfaAuthenticationOnInitialize", true);
}

void ZelTqControllerBase::Start() {
  // Read on the first frame, once the window (if any) has reported its size.
  _initialResolution = GetEngine().GetDisplay().CurrentResolution();
  Initialize();
  // Works in either order: if Initialize has already opened the gate the action still runs,
  // otherwise it waits behind the actions added earlier.
  DoAfterInitialized(BindWeak<&ZelTqControllerBase::AfterInitialized>(this));
}

void ZelTqControllerBase::Initialize() {
  Log.Debug("Initializing");
  // Registered before either start path is taken, so the report reaches the gate however early it
  // comes. The lambda captures nothing and therefore does not depend on this controller staying
  // alive.
  ZelTq::RemoteSettings().DoAfterInitialized([] { ZelTqControllerBase::SetIsInitialized(true); });
  if (!_settings) {
    // The installation's identity (device id, first launch) is kept as in a run with a backend.
    const ZelTqConfig identity(0, std::string());
    StartWithoutBackend("no backend is configured");
    return;
  }
  // Set before the handshake begins; the performance report also builds its address from this
  // value.
  ZelTq::ZelTqTrackerUrl = _settings->baseUrl;
  // Has to be built before the key is cleared below, since it takes the key from _settings.
  auto config = std::make_shared<ZelTqConfig>(_settings->gameId, _settings->secretKey);
  // Only the configuration keeps the key from here on.
  _settings->secretKey.clear();
  ZelTq::Initialize(std::move(config));
  // A handshake that could not even start (a game id of 0) changes no status, so the remote
  // settings would never hear of it.
  if (ZelTq::Status() == InitializationStatus::NotStarted)
    StartWithoutBackend("the backend client did not start (game id 0)");
}

// Opens the gate indirectly: offline mode makes the remote settings report initialized, and the
// callback registered at the top of Initialize passes that on. It must therefore not be called
// before that registration.
void ZelTqControllerBase::StartWithoutBackend(const char* reason) {
  Console::Warning(std::string("makiru: ") + reason +
                   "; the game starts on its stored remote settings");
  ZelTq::RemoteSettings().InitializeInOfflineMode();
}

// Runs once the gate is open, which does not imply that the backend client is initialized. After a
// start without a backend IsUpdateRequired returns none, and none is treated like "no update", so
// the player is not blocked.
void ZelTqControllerBase::AfterInitialized() {
  if (*_idfaAuthenticationOnInitialize) TryToInitiateTrackingAuthorization();
  const std::optional<bool> required = IsUpdateRequired();
  if (required && *required) {
    Log.Error("Min Client Version requirement does NOT satisfied!");
    UpdateRequired.Raise();
  }
}

std::optional<bool> ZelTqControllerBase::IsUpdateRequired() const {
  if (!ZelTq::IsInitialized()) {
    Log.Error("Zelkar TQ is not initialized yet!");
    return std::nullopt;
  }
  const float clientVersion = ZelTq::Config()->ClientVersion();
  const float minClientVersion = ZelTq::GameSettings().MinClientVersion();
  Log.Debug("ClientVersion: " + GeneralText(clientVersion));
  Log.Debug("MinClientVersion: " + GeneralText(minClientVersion));
  // Strictly greater: a minimum of 1.3 against an installed 1.2 requires an update, while equal
  // versions do not. The default minimum of 0 demands nothing from a positive version.
  return minClientVersion > clientVersion;
}

void ZelTqControllerBase::OnApplicationPause(bool pauseStatus) {
  Log.Debug(TrueFalse(pauseStatus));
  // Only going into pause records the date, not resuming, and it is stored before the event so
  // that listeners already find it updated. The configuration is null when the game runs without a
  // backend.
  if (pauseStatus && !_firstFrame && ZelTq::Config())
    ZelTq::Config()->SetLastActiveAt(DateTimeExtensions::UtcNow());
  if (_firstFrame) {
    Log.Debug("On first frame. Will not fire Pause event.");
    return;
  }
  PauseStateChanged.Raise(pauseStatus);
}

void ZelTqControllerBase::OnApplicationFocus(bool hasFocus) {
  Log.Debug(TrueFalse(hasFocus));
  // The notification is dropped, not postponed: listeners get no catch-up call when the first
  // frame ends.
  if (_firstFrame) {
    Log.Debug("On first frame. Will not fire Focus event.");
    return;
  }
  FocusStateChanged.Raise(hasFocus);
}

void ZelTqControllerBase::OnApplicationQuit() {
  // Unlike pausing, quitting records the date even during the first frame.
  if (ZelTq::Config()) ZelTq::Config()->SetLastActiveAt(DateTimeExtensions::UtcNow());
  ApplicationQuit.Raise();
}

Resolution ZelTqControllerBase::QualityResolution(int qualitySetting, Resolution initial) {
  // Level 10 gives 18/18, the full size, and level 1 gives 9/18, half of it. For 1080 x 1920,
  // level 5 gives 13/18, which rounds to 780 x 1387.
  const float multiplier = static_cast<float>(qualitySetting + 8) / 18.0f;
  // nearbyint rounds halves to even in the default rounding mode.
  return {static_cast<int>(std::nearbyint(multiplier * static_cast<float>(initial.width))),
          static_cast<int>(std::nearbyint(multiplier * static_cast<float>(initial.height)))};
}

void ZelTqControllerBase::OnQualitySettingsApplied(int qualitySetting) {
  const float multiplier = static_cast<float>(qualitySetting + 8) / 18.0f;
  Log.Debug("QualitySetting: " + std::to_string(qualitySetting) +
                "Multiplier: " + GeneralText(multiplier),
            "ApplyQualitySettings");
  const Resolution resolution = QualityResolution(qualitySetting, _initialResolution);
  // Applied before the event is raised, so listeners that query the display see the new size.
  GetEngine().GetDisplay().SetResolution(resolution);
  Log.Debug("Resolution is set. W: " + std::to_string(resolution.width) +
            ", H: " + std::to_string(resolution.height));
  // Compares with the initial resolution, not with the one in force before the call, so level 10
  // raises no event.
  if (resolution == _initialResolution) return;
  Log.Debug("Resolution is changed!");
  ResolutionChanged.Raise(resolution.width, resolution.height);
}

bool ZelTqControllerBase::IsCustomBuildNumberUsageForced() {
  // Only a stored 1 counts as forced; a missing entry reads as 0 and so as false.
  return Engine::Current().Store().GetInt(kCustomBuildNumberForcedKey, 0) == 1;
}

void ZelTqControllerBase::SetIsCustomBuildNumberUsageForced(bool value) {
  Engine::Current().Store().SetInt(kCustomBuildNumberForcedKey, value ? 1 : 0);
}

float ZelTqControllerBase::CustomBuildNumber() {
  // A missing entry reads as 0.
  return Engine::Current().Store().GetFloat(kCustomBuildNumberKey, 0);
}

void ZelTqControllerBase::SetCustomBuildNumber(float value) {
  Engine::Current().Store().SetFloat(kCustomBuildNumberKey, value);
}

}  // namespace makiru
