/*
 * Measures real time over separate runs: finished intervals add up in _elapsed, and a read during
 * a run adds the time since _startedAt.
 */
#include "kit/Stopwatch.h"

#include <cmath>

#include "platform/Engine.h"

namespace makiru {

double Stopwatch::Now() {
  return Engine::Current().Time().RealtimeSinceStartup();
}

void Stopwatch::Start() {
  if (_running) return;
  _running = true;
  _startedAt = Now();
}

void Stopwatch::Stop() {
  if (!_running) return;
  _elapsed += Now() - _startedAt;
  _running = false;
}

void Stopwatch::Reset() {
  _running = false;
  _elapsed = 0;
}

double Stopwatch::ElapsedSeconds() const {
  return _running ? _elapsed + (Now() - _startedAt) : _elapsed;
}

int Stopwatch::ElapsedRoundedSeconds() const {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(ElapsedSeconds()));
}

}  // namespace makiru
