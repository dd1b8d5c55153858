#pragma once
// The engine's clocks. Scaled time advances by the real frame time multiplied by the time
// scale; real (unscaled) time ignores the scale. Both are injected by whoever drives the
// engine: the wall clock in a window, a simulated clock in headless runs and tests.

namespace makiru {

class FrameTime {
 public:
  // Scaled seconds since start and of the current frame (the fixed step inside FixedUpdate).
  double Time() const { return _time; }
  float DeltaTime() const {
    return static_cast<float>(_inFixedStep ? _fixedDeltaTime : _deltaTime);
  }
  // Real seconds since start and of the current frame.
  double RealtimeSinceStartup() const { return _realtime; }
  float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
  // The same in full precision, for rates: a frame of 1/30 s reads as 30 frames a second.
  double UnscaledFrameSeconds() const { return _unscaledDeltaTime; }

  float TimeScale() const { return static_cast<float>(_timeScale); }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

  float FixedDeltaTime() const { return static_cast<float>(_fixedDeltaTime); }
  void SetFixedDeltaTime(float step) { _fixedDeltaTime = step > 0 ? step : _fixedDeltaTime; }
  double FixedTime() const { return _fixedTime; }
  long long FixedStepCount() const { return _fixedSteps; }
  bool InFixedStep() const { return _inFixedStep; }

  long long FrameCount() const { return _frameCount; }

 private:
  friend class Engine;

  double _time = 0;
  double _deltaTime = 0;
  double _realtime = 0;
  double _unscaledDeltaTime = 0;
  double _timeScale = 1;
  double _fixedDeltaTime = 0.02;
  double _fixedTime = 0;
  double _fixedAccumulator = 0;
  long long _fixedSteps = 0;
  long long _frameCount = 0;
  bool _inFixedStep = false;
};

}  // namespace makiru
