#pragma once
// Routine functions for the runner's tests. Being members of a class, each has a generated key
// ("TestRoutines" + its name) shared by all the routines it makes.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FrameTime.h"
#include "platform/Routine.h"

namespace makiru::kit_test {

struct TestRoutines {
  // `total` steps of one frame each.
  static Routine Count(int& steps, int total) {
    for (int i = 0; i < total; ++i) {
      ++steps;
      co_yield Wait::NextFrame();
    }
  }

  static Routine WaitTen(std::vector<std::string>& log) {
    log.push_back("begin");
    co_yield Wait::Seconds(10);
    log.push_back("after the wait");
  }

  static Routine Fail(int& steps) {
    ++steps;
    co_yield Wait::NextFrame();
    throw std::runtime_error("broken step");
  }

  // Records the real time and fixed-step count at each of its steps.
  struct Stamp {
    double realtime;
    long long fixedSteps;
  };
  static Routine EveryWait(const FrameTime& time, std::vector<Stamp>& stamps, const bool& go) {
    stamps.push_back({time.RealtimeSinceStartup(), time.FixedStepCount()});
    co_yield Wait::Seconds(0.1);
    stamps.push_back({time.RealtimeSinceStartup(), time.FixedStepCount()});
    co_yield Wait::RealSeconds(0.1);
    stamps.push_back({time.RealtimeSinceStartup(), time.FixedStepCount()});
    co_yield Wait::FixedStep();
    stamps.push_back({time.RealtimeSinceStartup(), time.FixedStepCount()});
    co_yield Wait::Until([&go] { return go; });
    stamps.push_back({time.RealtimeSinceStartup(), time.FixedStepCount()});
  }
};

struct OtherRoutines {
  static Routine Count(int& steps) {
    ++steps;
    co_return;
  }
};

}  // namespace makiru::kit_test

namespace makiru {

// Declared outside any class, so it has no generated key.
inline Routine FreeStandingRoutine() {
  co_return;
}

}  // namespace makiru
