#pragma once
// Shared by the tween tests: an engine, a value to tween and a log of callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/Tweens.h"

namespace makiru::tween_test {

class TweenTest : public ::testing::Test {
 protected:
  // Frames of `frame` seconds until `seconds` have passed.
  void Run(double seconds, double frame = 0.125) { engine.Advance(seconds, frame); }

  Tween FloatTo(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }

  // Appends `entry` to the log when called.
  std::function<void()> Note(std::string entry) {
    return [this, entry] { log.push_back(entry); };
  }

  Engine engine;
  float value = 0;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace makiru::tween_test
