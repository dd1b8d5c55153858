/*
 * Finds the quality level, from 1 to 10, at which the device holds its target frame rate. After
 * the handshake a level stored by an earlier run is used, else the server's, else a quick
 * measurement picks one. Callers then refine it by alternating TakeSnapshot and ApplyResult, where
 * each result moves the level or settles it. Each level goes out through QualitySettingsApplied,
 * whose listeners do the visual work; the settled one is stored and reported. Callbacks hold the
 * tuner weakly, so pending work neither keeps it alive nor runs after its end.
 */
#include "backend/ZelTqLiveTune.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "backend/ZelTq.h"
#include "backend/ZelTqHelper.h"
#include "kit/CoroutineController.h"
#include "kit/EnumeratorExtensions.h"
#include "kit/InternetConnectionController.h"
#include "platform/Engine.h"
#include "platform/net/HttpWait.h"

namespace makiru {
namespace {

// A float as the invariant culture writes it: the shortest text that reads back the same.
std::string Text(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A decimal 32-bit integer with optional blanks around it and an optional sign.
std::optional<int> ParseDecimalInteger(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // from_chars accepts a minus but no plus, so the plus is stepped over first.
  if (begin < end && text[begin] == '+') ++begin;
  int value = 0;
  const auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, value);
  // Trailing characters, an empty text and a value beyond 32 bits all give none: " +7 " reads as
  // 7, "7.5" as nothing.
  if (begin == end || error != std::errc() || stop != text.data() + end) return std::nullopt;
  return value;
}

// Nearest integer, halves to the even neighbour.
int RoundHalfToEven(double value) {
  // Relies on the default floating-point rounding mode: 2.5 gives 2, 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

// Drops the fraction, so a measured 59.9 becomes 59.
int Truncate(float value) {
  return static_cast<int>(value);
}

}  // namespace

std::shared_ptr<ZelTqLiveTune> ZelTqLiveTune::Create() {
  std::shared_ptr<ZelTqLiveTune> tuner(new ZelTqLiveTune());
  ZelTq::DoAfterInitialized([weak = std::weak_ptr<ZelTqLiveTune>(tuner)] {
    if (const auto self = weak.lock()) self->OnHandshakeSucceeded();
  });
  return tuner;
}

// The player's switch is read from the store once, -1 marking it as not yet read, and a store
// without the key counts as on. The game settings' switch must be on as well.
bool ZelTqLiveTune::IsLiveTuneEnabled() {
  if (_isLiveTuneEnabled == -1) {
    const KeyValueStore& store = Engine::Current().Store();
    _isLiveTuneEnabled = store.HasKey(LiveTuneEnabledKey) ? store.GetInt(LiveTuneEnabledKey) : 1;
  }
  return _isLiveTuneEnabled == 1 && _isLiveTuneEnabledFromGameSettings;
}

void ZelTqLiveTune::SetIsLiveTuneEnabled(bool value) {
  _isLiveTuneEnabled = value ? 1 : 0;
  Engine::Current().Store().SetInt(LiveTuneEnabledKey, _isLiveTuneEnabled);
}

void ZelTqLiveTune::OnHandshakeSucceeded() {
  // Must come before the check below, which combines this flag with the stored one.
  _isLiveTuneEnabledFromGameSettings = ZelTq::GameSettings().LiveTuneEnabled();
  if (!IsLiveTuneEnabled()) return;
  const Resolution resolution = Engine::Current().GetDisplay().CurrentResolution();
  _initialWidth = resolution.width;
  _initialHeight = resolution.height;
  _source = LiveTuneSource::None;
  CoroutineController::DoAfterFixedUpdate(
      [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->LoadConfig();
      },
      std::nullopt, true);
}

// Tries the sources in order of cost. A stored level ends the search without looking at the
// server's parameters, and without a connection the measurement starts at once instead of waiting
// for an answer.
void ZelTqLiveTune::LoadConfig() {
  _isConfigApplied = ApplyLocalConfig();
  if (_isConfigApplied) return;
  if (!InternetConnectionController::HasConnection()) {
    QuickTune();
    return;
  }
  ZelTq::DoAfterInitialized(
      [weak = weak_from_this()](const kit::JsonObject& parameters, const ZelTqGameSettings&) {
        const auto self = weak.lock();
        if (!self) return;
        self->_isConfigApplied = self->ApplyRemoteConfig(parameters);
        if (!self->_isConfigApplied) self->QuickTune();
      });
}

bool ZelTqLiveTune::ApplyLocalConfig() {
  // The default of -1 stands for a missing key, so a negative level means that no earlier run
  // settled on one.
  const int level = Engine::Current().Store().GetInt(QualitySettingKey, -1);
  if (level < 0) return false;
  // A stored level is final: CanBeTuned now refuses further samples, and ApplyResult returns
  // early.
  _isTuningCompleted = true;
  _receivedQualitySetting = level;
  Log.Debug("Local Config will be applied. QualitySetting: " + std::to_string(level));
  return ApplyConfig(level);
}

bool ZelTqLiveTune::ApplyRemoteConfig(const kit::JsonObject& parameters) {
  const kit::JsonValue* value = kit::JsonValue::Find(parameters, QualitySettingKey);
  if (!value) {
    Log.Debug("Server did NOT return any QualitySetting");
    return false;
  }
  const std::optional<int> level = ParseDecimalInteger(value->ToText());
  if (!level) {
    Log.Error("Server returned MALFORMED QualitySetting");
    return false;
  }
  // Unlike a stored level, the server's leaves tuning open, so snapshots can still move it. The
  // received number is kept so that SetFinalQualitySetting can tell whether tuning ended
  // elsewhere.
  _source = LiveTuneSource::Remote;
  _receivedQualitySetting = *level;
  Log.Debug("Received QualitySetting from Server. QualitySetting: " + std::to_string(*level));
  return ApplyConfig(*level);
}

bool ZelTqLiveTune::ApplyConfig(int qualitySetting) {
  Log.Info("Config will be applied. QualitySetting: " + std::to_string(qualitySetting));
  SetQualitySetting(qualitySetting);
  return true;
}

// The common guard of QuickTune and TakeSnapshot. Its last check enforces the alternation: a
// snapshot must be consumed by ApplyResult before another is taken.
bool ZelTqLiveTune::CanBeTuned() {
  if (!IsLiveTuneEnabled()) {
    Log.Debug("LiveTune is DISABLED");
    return false;
  }
  if (_isTuningCompleted) {
    Log.Debug("Tuning is already completed");
    return false;
  }
  if (_waitingForApplyResult) {
    Log.Warning("There is unapplied results. Snapshot will NOT be taken");
    return false;
  }
  return true;
}

void ZelTqLiveTune::QuickTune() {
  if (!CanBeTuned()) return;
  Log.Debug("QuickTune is started. Taking sample");
  _fpsSampler.TakeSample(30, 15, [weak = weak_from_this()](float average) {
    if (const auto self = weak.lock()) self->OnQuickTuneSampled(average);
  });
}

void ZelTqLiveTune::OnQuickTuneSampled(float average) {
  // Recorded before the level changes, so the reading belongs to the level it was measured at and
  // a later return to that level is noticed.
  RecordSample(_currentQualitySetting, average);
  // With a target of 60, anything above 45 FPS keeps the current level and leaves refinement to
  // the snapshots.
  if (average / static_cast<float>(_targetFps) > 0.75f) {
    Log.Debug("Average FPS: " + Text(average) + ", No need to QuickTune!");
    return;
  }
  _initialFps = Truncate(average);
  const int level = CalculateQualitySetting(average, _targetFps);
  Log.Debug("QuickTune is finished. Average FPS: " + Text(average) +
            ", QualitySetting: " + std::to_string(level));
  SetQualitySetting(level);
}

// Maps 0 to the target rate linearly onto levels 1 to 10. With a target of 60, 20 FPS gives 20 * 9
// / 60 + 1 = 4, and 30 FPS gives 5.5, rounded to 6.
int ZelTqLiveTune::CalculateQualitySetting(float averageFps, int targetFps) {
  const float scaled = averageFps * 9 / static_cast<float>(targetFps) + 1;
  return std::clamp(RoundHalfToEven(scaled), 1, 10);
}

void ZelTqLiveTune::SetQualitySetting(int qualitySetting) {
  int level = std::clamp(qualitySetting, 1, 10);
  // Asking for the level already set only applies it again; the previous level stays, since
  // ApplyResult computes its midpoint from it.
  if (level == _currentQualitySetting) {
    ApplyQualitySetting(level);
    return;
  }
  // A level that already has a sample means the search is going round. It then ends with the best
  // sample: with 8 at 40 FPS and 5 at 55 FPS recorded, asking for 8 again settles on 5.
  const bool inLoop = std::any_of(_previousSamples.begin(), _previousSamples.end(),
                                  [level](const auto& sample) { return sample.first == level; });
  if (inLoop) {
    Log.Debug("We are in a loop, choose best sample and continue");
    std::pair<int, float> best{0, 0.0f};
    for (const auto& sample : _previousSamples)
      if (sample.second > best.second) best = sample;
    Log.Debug("## BEST SAMPLE: QualitySetting: " + std::to_string(best.first) +
              ", FPS: " + Text(best.second));
    level = best.first;
    // The final step reports and caps by this value, so it must be the chosen sample's rate, not
    // that of the latest snapshot.
    _fpsOnlastSnapshot = best.second;
  }
  Log.Debug("Set QualitySetting: " + std::to_string(level));
  _previousQualitySetting = _currentQualitySetting;
  _currentQualitySetting = level;
  ApplyQualitySetting(level);
  if (inLoop) SetFinalQualitySetting(level);
}

void ZelTqLiveTune::ApplyQualitySetting(int qualitySetting) {
  Engine& engine = Engine::Current();
  // Set on each application because ApplyResult may have lowered the target since the last one.
  engine.SetTargetFrameRate(_targetFps);
  engine.SetVSyncCount(0);
  // Updated before the event, so a listener that reads it back sees the new level.
  _qualitySettingInForce = qualitySetting;
  QualitySettingsApplied.Raise(qualitySetting);
}

// Ends tuning for this run and, through the stored level, for later ones, which take it up in
// ApplyLocalConfig.
void ZelTqLiveTune::SetFinalQualitySetting(int qualitySetting) {
  _isTuningCompleted = true;
  Log.Info("Best value for Quality Setting is: " + std::to_string(qualitySetting) +
           ", best FPS available: " + Text(_fpsOnlastSnapshot));
  Engine& engine = Engine::Current();
  engine.Store().SetInt(QualitySettingKey, qualitySetting);
  // Replaces the target rate set by ApplyQualitySetting with the measured one, so this must follow
  // it: 57.8 FPS caps the game at 57.
  engine.SetTargetFrameRate(Truncate(_fpsOnlastSnapshot));
  if (qualitySetting != _receivedQualitySetting) _source = LiveTuneSource::Runtime;
  ReportPerformance(qualitySetting, _initialFps, Truncate(_fpsOnlastSnapshot));
  TuningCompleted.Raise(qualitySetting, Truncate(_fpsOnlastSnapshot), _source);
}

// Keeps one sample per level, the first; later readings of the same level are dropped.
void ZelTqLiveTune::RecordSample(int qualitySetting, float averageFps) {
  const bool recorded =
      std::any_of(_previousSamples.begin(), _previousSamples.end(),
                  [qualitySetting](const auto& sample) { return sample.first == qualitySetting; });
  if (recorded) {
    Log.Warning("Sample is ALREADY recorded");
    return;
  }
  _previousSamples.emplace_back(qualitySetting, averageFps);
}

void ZelTqLiveTune::TakeSnapshot(int duration) {
  if (!CanBeTuned()) return;
  Log.Debug("Taking Snapshot");
  // The duration is in seconds: it is multiplied by the readings per second to give the count.
  _fpsSampler.TakeSample(duration * SampleRate, SampleRate,
                         [weak = weak_from_this()](float average) {
                           if (const auto self = weak.lock()) self->OnSnapshotSampled(average);
                         });
}

void ZelTqLiveTune::OnSnapshotSampled(float average) {
  Log.Debug("## Average FPS: " + Text(average));
  RecordSample(_currentQualitySetting, average);
  // Below the smallest positive float means zero or less, that is, no snapshot so far. The -1
  // check keeps an initial rate that QuickTune has already set.
  if (_fpsOnlastSnapshot < std::numeric_limits<float>::denorm_min() && _initialFps == -1) {
    _initialFps = Truncate(average);
    Log.Debug("Initial FPS: " + std::to_string(_initialFps));
  }
  _waitingForApplyResult = true;
  // The old value must be moved before it is overwritten; ApplyResult judges the change between
  // the two.
  _fpsOnPreviousSnapshot = _fpsOnlastSnapshot;
  _fpsOnlastSnapshot = average;
}

void ZelTqLiveTune::ApplyResult() {
  if (_isTuningCompleted) {
    Log.Debug("Tuning is already completed");
    return;
  }
  if (!_waitingForApplyResult) {
    Log.Debug("No Snapshot to Apply");
    return;
  }
  // With a configured level the first snapshot has nothing to be compared with, so it serves only
  // as the baseline. Clearing the flag lets the next one be taken.
  if (_isConfigApplied && _fpsOnPreviousSnapshot < 0) {
    Log.Debug("Config applied but previous snapshot is NOT available. Wait for next capture.");
    _waitingForApplyResult = false;
    return;
  }
  _waitingForApplyResult = false;
  const float last = _fpsOnlastSnapshot;
  // A slow device is given the lower target before the ratios are worked out, which can turn a
  // miss into a hit: 28 FPS is 0.47 of 60 but 0.93 of 30, enough for TargetReached.
  if (last <= static_cast<float>(_minInitialFpsLimit) ||
      (_currentQualitySetting <= 5 && last <= 2.0f * static_cast<float>(_minInitialFpsLimit)))
    _targetFps = 30;
  const float ratio = last / static_cast<float>(_targetFps);
  const float increase = (last - _fpsOnPreviousSnapshot) / static_cast<float>(_targetFps);
  Log.Debug("FpsToTarget: " + Text(ratio) + ",\nIncreaseInLastTry: " + Text(increase) +
            ",\nFpsOnPreviousSnapshot: " + Text(_fpsOnPreviousSnapshot) +
            ",\nCurrentQualitySetting: " + std::to_string(_currentQualitySetting));
  const int current = _currentQualitySetting;
  // The midpoint can round onto the current level, as 5 and 6 give 5.5 and then 6; the cases below
  // then move by one step instead, or the search would stand still.
  const int mid = RoundHalfToEven((_previousQualitySetting + _currentQualitySetting) * 0.5);
  switch (ChooseStep(last, _fpsOnPreviousSnapshot, _targetFps)) {
    case TuneStep::TooBigDifference:
      Log.Debug("Target FPS is reached. But There was too big difference try higher value");
      // The last step down went further than needed. Going from level 8 at 30 FPS to 4 at 58 FPS,
      // with a target of 60, tries 6.
      SetQualitySetting(mid == current ? current + 1 : mid);
      break;
    case TuneStep::TargetReached:
      Log.Debug("Target FPS is reached");
      SetFinalQualitySetting(current);
      break;
    case TuneStep::NothingChanged:
      Log.Debug("Nothing changed on last try, stay! targetFrameRate:" + Text(last));
      SetFinalQualitySetting(current);
      break;
    case TuneStep::GoneTooBad:
      Log.Debug("Gone too bad, try lower value");
      // Halfway back towards the previous level: from 4 at 58 FPS to 6 at 44 FPS, with a target of
      // 60, tries 5.
      SetQualitySetting(mid == current ? current - 1 : mid);
      break;
    case TuneStep::GoneALittleBad:
      Log.Debug("Gone a little bad, go back and stay");
      SetQualitySetting(_previousQualitySetting);
      SetFinalQualitySetting(_currentQualitySetting);
      break;
    case TuneStep::GotBetter: {
      Log.Debug("Got better");
      const int calculated = CalculateQualitySetting(last, _targetFps);
      // Still short of the target, so the level has to fall. At level 6 with 45 of 60 FPS the
      // formula gives 8, which is no decrease, and 5 is requested.
      SetQualitySetting(calculated < current ? calculated : current - 1);
      break;
    }
  }
}

// The order of the tests matters: reaching the target is decided first, and only a rate at or
// below 0.9 of it is judged by its change since the previous snapshot.
ZelTqLiveTune::TuneStep ZelTqLiveTune::ChooseStep(float lastFps, float previousFps, int targetFps) {
  // Both measures are floats, as the snapshots are: the ratio is compared with 0.9 as a float,
  // the rest widened to double against double thresholds. Working out the increase in double
  // instead would change the branch for differences that are not exact in a float (18 FPS
  // against 60 is 0.3 in double but just above it as a float).
  const float ratio = lastFps / static_cast<float>(targetFps);
  const float increase = (lastFps - previousFps) / static_cast<float>(targetFps);
  const double wideRatio = ratio;
  const double wideIncrease = increase;
  // A negative previous rate means there was none, and would otherwise pass for a big gain: 58
  // after -1 is 59 / 60, about 0.98.
  if (ratio > 0.9f && wideRatio > 0.95 && wideIncrease > 0.3 && previousFps >= 0)
    return TuneStep::TooBigDifference;
  if (ratio > 0.9f) return TuneStep::TargetReached;
  // Lowering quality further is pointless when the rate hardly responds; with a target of 60, that
  // is a change of less than about 3 FPS.
  if (std::abs(wideIncrease) < 0.05) return TuneStep::NothingChanged;
  if (wideIncrease < -0.2) return TuneStep::GoneTooBad;
  if (wideIncrease < -0.05) return TuneStep::GoneALittleBad;
  return TuneStep::GotBetter;
}

// The routine works from copies of the log and the numbers, so the report can finish after the
// tuner is gone.
void ZelTqLiveTune::ReportPerformance(int qualitySetting, int initialFps, int finalFps) {
  EnumeratorExtensions::StartCoroutine(
      ReportPerformanceRoutine(Log, qualitySetting, initialFps, finalFps));
}

Routine ZelTqLiveTune::ReportPerformanceRoutine(ZelLog log, int qualitySetting, int initialFps,
                                                int finalFps) {
  // Checked before the configuration is dereferenced; the report is then dropped, not queued.
  if (!ZelTq::IsInitialized()) {
    log.Error("ZelTq is NOT Initialized yet!");
    co_return;
  }
  const ZelTqConfig& config = *ZelTq::Config();
  log.Debug("PerformanceReport:\nplayerId:" + std::to_string(ZelTq::PlayerId()) +
            "\ngameId: " + std::to_string(config.GameId()) + "\nqualitySetting: " +
            std::to_string(qualitySetting) + "\ninitialFps: " + std::to_string(initialFps) +
            "\nfinalFps: " + std::to_string(finalFps));
  HttpRequest request;
  request.form = ZelTq::CreateRequest();
  request.form.AddField("deviceModel", config.DeviceModel());
  request.form.AddField("deviceOs", config.DeviceOs());
  request.form.AddField("qualitySetting", std::to_string(qualitySetting));
  request.form.AddField("initialFps", std::to_string(initialFps));
  request.form.AddField("finalFps", std::to_string(finalFps));
  request.url = ZelTq::ZelTqTrackerUrl + "/performance";
  request.chunkedTransfer = false;
  request.timeoutSeconds = 0;
  const auto operation = Engine::Current().Http().Send(std::move(request));
  // Made before the yield: GCC 12 destroys a temporary with a capturing lambda twice when it is
  // built inside the co_yield expression.
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  const HttpResponse& response = operation->Response();
  if (response.status != 200) {
    log.Error("Performance report REJECTED! responseCode: " + std::to_string(response.status) +
              " errorCode: " + response.body);
    co_return;
  }
  std::optional<kit::JsonObject> result;
  // A 200 status alone is not success, as the body carries its own return code; the helper logs a
  // refusal itself.
  if (ZelTqHelper::GetServerResult(response.body, result)) log.Info("Performance report is sent!");
}

}  // namespace makiru
