#pragma once
// The quality tuner: picks the quality level, from 1 (lowest) to 10 (highest), at which the
// device runs the game smoothly, remembers it, fixes the frame rate the engine aims at (60, or
// 30 on weak devices) and reports the outcome to the backend's "/performance".
//
//   auto tuner = ZelTqLiveTune::Create();   // made by the ZelTq facade
//   tuner->QualitySettingsApplied.Add([](int level) { /* resize the drawing */ });
//
// Once the handshake has succeeded, and when both the device switch ("LiveTuneEnabled",
// absent: on) and the game setting "liveTuneEnabled" are on, the tuner records the screen
// resolution and, one fixed step of real time later, applies the level stored under
// "qualitySetting" (and is done), or else the "qualitySetting" of the handshake answer, or else
// measures the frame rate for about 2 s (the quick tune) and applies the level it calls for.
// TakeSnapshot and ApplyResult refine the level step by step from measurements taken during
// play; a level fixed by SetFinalQualitySetting is stored, so later starts apply it from
// storage and measure nothing.
//
// Lifetime: owned through a shared pointer by the facade, and gone with it when the engine
// ends; the callbacks it leaves with the handshake gate, the routine runner and the sampler
// hold it weakly. Main thread only.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "backend/LiveTuneSource.h"
#include "backend/ZelTqFpsSampler.h"
#include "kit/JsonValue.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

class ZelTqLiveTune : public std::enable_shared_from_this<ZelTqLiveTune> {
 public:
  // Makes a tuner that waits for the handshake.
  static std::shared_ptr<ZelTqLiveTune> Create();
  virtual ~ZelTqLiveTune() = default;

  static constexpr int SampleRate = 10;
  static constexpr const char* QualitySettingKey = "qualitySetting";
  static constexpr const char* LiveTuneEnabledKey = "LiveTuneEnabled";

  bool IsLiveTuneEnabled();
  void SetIsLiveTuneEnabled(bool value);
  bool IsTuningCompleted() const { return _isTuningCompleted; }
  int InitialWidth() const { return _initialWidth; }
  int InitialHeight() const { return _initialHeight; }
  // The level last applied, none before the first.
  std::optional<int> QualitySettingInForce() const { return _qualitySettingInForce; }

  void LoadConfig();
  void QuickTune();
  void TakeSnapshot(int duration);
  void ApplyResult();
  virtual void SetQualitySetting(int qualitySetting);
  void SetFinalQualitySetting(int qualitySetting);
  static int CalculateQualitySetting(float averageFps, int targetFps);
  // What ApplyResult makes of the last snapshot, from its average, the one before (-1: none)
  // and the target frame rate; the first that applies, in this order.
  enum class TuneStep {
    TooBigDifference,  // the target is well reached after a big gain: try a higher level
    TargetReached,     // stay at this level
    NothingChanged,    // the last change made no difference: stay
    GoneTooBad,        // try a lower level
    GoneALittleBad,    // go back to the level before and stay there
    GotBetter,         // go on down, as the measure calls for
  };
  static TuneStep ChooseStep(float lastFps, float previousFps, int targetFps);
  void RecordSample(int qualitySetting, float averageFps);
  void ReportPerformance(int qualitySetting, int initialFps, int finalFps);

  Event<int> QualitySettingsApplied;
  Event<int, int, LiveTuneSource> TuningCompleted;

  ZelLog Log{"ZelTqLiveTune", DebugLevels::Debug};

 protected:
  ZelTqLiveTune() = default;

 private:
  void OnHandshakeSucceeded();
  bool ApplyLocalConfig();
  bool ApplyRemoteConfig(const kit::JsonObject& parameters);
  bool ApplyConfig(int qualitySetting);
  bool CanBeTuned();
  void OnQuickTuneSampled(float averageFps);
  void OnSnapshotSampled(float averageFps);
  void ApplyQualitySetting(int qualitySetting);
  static Routine ReportPerformanceRoutine(ZelLog log, int qualitySetting, int initialFps,
                                          int finalFps);

  bool _isTuningCompleted = false;
  int _isLiveTuneEnabled = -1;
  bool _isLiveTuneEnabledFromGameSettings = false;
  LiveTuneSource _source = LiveTuneSource::None;
  int _receivedQualitySetting = 0;
  int _targetFps = 60;
  // One measured average per level tried, in the order the levels were tried.
  std::vector<std::pair<int, float>> _previousSamples;
  ZelTqFpsSampler _fpsSampler;
  int _initialWidth = 0;
  int _initialHeight = 0;
  int _initialFps = -1;
  float _fpsOnPreviousSnapshot = -1;
  float _fpsOnlastSnapshot = -1;
  bool _waitingForApplyResult = false;
  bool _isConfigApplied = false;
  int _previousQualitySetting = 10;
  int _currentQualitySetting = 10;
  int _minInitialFpsLimit = 20;
  std::optional<int> _qualitySettingInForce;
};

}  // namespace makiru
