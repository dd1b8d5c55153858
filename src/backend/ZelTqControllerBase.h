#pragma once
// The scene component that drives the backend client through the life of the program, and the
// game's readiness gate.
//
//   engine.CreateGameObject("ZelTqController").AddComponent<ZelTqController>(settings);
//   ZelTqControllerBase::DoAfterInitialized([] { StartTheGame(); });
//   scope += ZelTqControllerBase::PauseStateChanged.Add([](bool paused) { ... });
//
// Created once, in the first scene (a second copy destroys its own object, SingletonBehaviour),
// it prepares the client: the connectivity monitor, the game settings and the ZelTq state. On
// its first frame it builds the configuration, starts the handshake and opens the gate as soon
// as the remote settings report initialized - after the handshake delivered them, or from the
// copy stored by an earlier run when the handshake waits for a connection or fails, or at once
// from the stored copy when there is no backend at all (no deployment settings, or a game id of
// 0), so the game never waits on the network. After the gate opens it asks for tracking
// authorization and checks once whether the installed version is too old (UpdateRequired).
//
// For one fixed step of real time after creation ("the first frame") pause and focus
// notifications are logged but not passed on. Afterwards they become PauseStateChanged and
// FocusStateChanged; pausing records the last-active date, as quitting does.
//
// OnQualitySettingsApplied(level) is the quality tuner's notification: the level's share
// (level + 8) / 18 of the initial resolution becomes the resolution the world and interface are
// drawn at (the window keeps its size and scales the picture); ResolutionChanged follows when
// that differs from the initial one.
//
// The gate and the events are class-wide: the gate only ever goes from false to true, and
// DoAfterInitialized runs each action exactly once, in the order added (platform/ReadinessGate.h).
// Everything goes back to its start when the engine ends. Main thread only.

#include <functional>
#include <optional>

#include "backend/BackendSettings.h"
#include "backend/RemoteVariable.h"
#include "kit/SingletonBehaviour.h"
#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/ReadinessGate.h"
#include "platform/device/Display.h"

namespace makiru {

class ZelTqControllerBase : public SingletonBehaviour<ZelTqControllerBase> {
 public:
  // The deployment settings of the game's backend; none means the game has no backend.
  explicit ZelTqControllerBase(std::optional<BackendSettings> settings = std::nullopt);
  ~ZelTqControllerBase() override;

  static bool IsInitialized() { return _gate.IsReady(); }
  // Stores a different value and then raises Initialized; the same value does nothing.
  static void SetIsInitialized(bool value);
  static void DoAfterInitialized(std::function<void()> action);

  // None while the backend client is not initialized; otherwise whether the server's minimum
  // client version is above the installed one.
  std::optional<bool> IsUpdateRequired() const;

  // The quality tuner's notification, with a level from 0 to 10.
  virtual void OnQualitySettingsApplied(int qualitySetting);
  // The resolution a quality level gives: (level + 8) / 18 of `initial`, each side rounded to
  // the nearest whole number, halves to even.
  static Resolution QualityResolution(int qualitySetting, Resolution initial);

  // Developer overrides, kept in the save data for the debug options panel.
  static bool IsCustomBuildNumberUsageForced();
  static void SetIsCustomBuildNumberUsageForced(bool value);
  static float CustomBuildNumber();
  static void SetCustomBuildNumber(float value);

  static Event<> Initialized;
  static Event<bool> PauseStateChanged;
  static Event<bool> FocusStateChanged;
  static Event<> ApplicationQuit;
  static Event<> UpdateRequired;
  static Event<int, int> ResolutionChanged;

 protected:
  void OnAwake() override;
  void Start() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

  // The resolution the quality levels are shares of: the one the display had on this
  // component's first frame.
  Resolution InitialResolution() const { return _initialResolution; }
  // The step of the gate's opening that asks for tracking authorization; the tracking layer,
  // above this one, supplies it.
  virtual void TryToInitiateTrackingAuthorization() {}

  ZelLog Log;

 private:
  void Initialize();
  void AfterInitialized();
  void StartWithoutBackend(const char* reason);

  std::optional<BackendSettings> _settings;
  bool _firstFrame = true;
  Resolution _initialResolution;
  std::optional<RemoteBool> _idfaAuthenticationOnInitialize;

  static ReadinessGate<> _gate;
  static const ClassWideReset _reset;
};

}  // namespace makiru
