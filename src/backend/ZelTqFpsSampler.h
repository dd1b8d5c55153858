#pragma once
// Measures the frame rate the device really reaches: a number of instantaneous readings
// (1 / the unscaled duration of the frame in which a reading is taken) at a given rate of
// real time, the readings more than one standard deviation from their mean thrown away, and
// the mean of the rest handed to a callback.
//
//   sampler.TakeSample(30, 15, [](float averageFps) { ... });   // about 2 s of real time
//
// The sampling is a routine on the keyed runner without a key, so its key comes from the
// routine function: a second TakeSample while one runs is refused by the runner, but it still
// empties the readings, and the sampling under way finishes with the readings taken after it.
// The time scale does not slow it (real-time waits, unscaled frame time). A frame of no length
// gives no reading; the next frame gives it. A sample count of 0 (or less) reports 0 at the
// routine's first step. onComplete runs exactly once, on the main thread, unless the sampler is
// destroyed first: the routine then ends without calling it.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ZelLog.h"
#include "platform/Routine.h"

namespace makiru {

class ZelTqFpsSampler {
 public:
  ZelTqFpsSampler();

  void TakeSample(int sampleCount, int sampleRate, std::function<void(float)> onComplete);

  // The values whose selected number lies within k standard deviations of the mean (a value
  // exactly at the limit stays in), in the order given. With k = 1 at least one value of a
  // non-empty input stays in.
  template <typename T, typename Selector>
  static std::vector<T> SkipOutliers(const std::vector<T>& values, double k, Selector selector);
  // The population standard deviation of the selected numbers; 0 for no values.
  template <typename T, typename Selector>
  static double StandardDeviation(const std::vector<T>& values, Selector selector);

  // The readings of the sampling under way, in the order taken.
  const std::vector<float>& Snapshots() const { return *_snapshots; }

  ZelLog Log{"ZelTqFpsSampler", DebugLevels::Info};

 private:
  static Routine SampleRoutine(std::weak_ptr<std::vector<float>> snapshots, int targetSampleCount,
                               int sampleRate, std::function<void(float)> onComplete);

  // Shared with the routine, which holds it weakly, so a routine that outlives its sampler
  // stops instead of writing into it.
  std::shared_ptr<std::vector<float>> _snapshots;
};

template <typename T, typename Selector>
double ZelTqFpsSampler::StandardDeviation(const std::vector<T>& values, Selector selector) {
  if (values.empty()) return 0;
  double sum = 0;
  for (const T& value : values) sum += selector(value);
  const double mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (const T& value : values) {
    const double difference = selector(value) - mean;
    squares += difference * difference;
  }
  return std::sqrt(squares / static_cast<double>(values.size()));
}

template <typename T, typename Selector>
std::vector<T> ZelTqFpsSampler::SkipOutliers(const std::vector<T>& values, double k,
                                             Selector selector) {
  if (values.empty()) return {};
  double sum = 0;
  for (const T& value : values) sum += selector(value);
  const double mean = sum / static_cast<double>(values.size());
  const double delta = StandardDeviation(values, selector) * k;
  std::vector<T> kept;
  for (const T& value : values)
    if (std::abs(selector(value) - mean) <= delta) kept.push_back(value);
  return kept;
}

}  // namespace makiru
