#pragma once
// A fresh engine per test, the logger's master switch on (so the kit's error lines can be
// checked) and the console captured. The switch is put back afterwards: it is class-wide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/CoroutineController.h"
#include "kit/ZelLog.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru::kit_test {

class KitFixture : public ::testing::Test {
 protected:
  KitFixture() : _previousDebugMode(ZelLog::IsDebugModeOn) { ZelLog::IsDebugModeOn = true; }
  ~KitFixture() override { ZelLog::IsDebugModeOn = _previousDebugMode; }

  // Frames of 10 ms, so times in the tests land on frame boundaries.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }

  static constexpr double kFrame = 0.01;

  Console::Capture console;
  Engine engine;

 private:
  bool _previousDebugMode;
};

// Records the runner's class-wide events as "started:key" and "finished:key:stopped" lines.
class RunnerEvents {
 public:
  RunnerEvents() {
    _subscriptions += CoroutineController::CoroutineStarted.Add(
        EventHandler<ZelCoroutine&>::Bind<&RunnerEvents::OnStarted>(this));
    _subscriptions += CoroutineController::CoroutineFinished.Add(
        EventHandler<ZelCoroutine&, bool>::Bind<&RunnerEvents::OnFinished>(this));
  }
  RunnerEvents(const RunnerEvents&) = delete;
  RunnerEvents& operator=(const RunnerEvents&) = delete;

  std::vector<std::string> lines;

 private:
  void OnStarted(ZelCoroutine& coroutine) { lines.push_back("started:" + coroutine.Key); }
  void OnFinished(ZelCoroutine& coroutine, bool isStopped) {
    lines.push_back("finished:" + coroutine.Key + (isStopped ? ":stopped" : ":ended"));
  }
  ScopedConnections _subscriptions;
};

inline std::string RunnerError(const std::string& text) {
  return "[CoroutineController] : " + text;
}

}  // namespace makiru::kit_test
