#pragma once
// A steady finger for headless runs: taps the centre of the screen a fixed number of times per
// second of simulated time, from the first frame on, through the same pointer input a window
// delivers (press and release in one frame).

#include "platform/Engine.h"

namespace makiru {

class TapDriver {
 public:
  TapDriver(Engine& engine, double tapsPerSecond) : _engine(engine), _rate(tapsPerSecond) {}

  // Queues the taps that are due by the end of the next frame; call before each Step.
  void BeforeFrame(double frameSeconds);
  long long Taps() const { return _taps; }

 private:
  Engine& _engine;
  double _rate;
  double _clock = 0;
  long long _taps = 0;
};

}  // namespace makiru
