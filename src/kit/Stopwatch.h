#pragma once
// A stopwatch on the engine's real clock (simulated in headless runs and tests), for the
// reports that measure how long the player really spent on something.
//
//   Stopwatch watch;          // stopped, zero
//   watch.Start();
//   ...                       // frames pass
//   watch.ElapsedSeconds();   // real seconds while it ran
//
// Elapsed time adds up over every interval between Start and Stop until Reset. A value type;
// reads the clock of the current engine, so it is used only while an engine runs.

namespace makiru {

class Stopwatch {
 public:
  void Start();
  void Stop();
  void Reset();
  void Restart() {
    Reset();
    Start();
  }
  bool IsRunning() const { return _running; }
  double ElapsedSeconds() const;
  // Elapsed whole seconds, rounded to the nearest with halves to even.
  int ElapsedRoundedSeconds() const;

 private:
  static double Now();

  bool _running = false;
  double _startedAt = 0;
  double _elapsed = 0;
};

}  // namespace makiru
