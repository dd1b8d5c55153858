/*
 * Collects frame-rate readings in a coroutine and reports their mean without outliers. TakeSample
 * empties the shared list and starts the routine, which holds the list only weakly and looks it up
 * again after each wait, so destroying the sampler ends the sampling.
 */
#include "backend/ZelTqFpsSampler.h"

#include <optional>
#include <utility>

#include "kit/EnumeratorExtensions.h"
#include "platform/Engine.h"

namespace makiru {

ZelTqFpsSampler::ZelTqFpsSampler() : _snapshots(std::make_shared<std::vector<float>>()) {}

void ZelTqFpsSampler::TakeSample(int sampleCount, int sampleRate,
                                 std::function<void(float)> onComplete) {
  _snapshots->clear();
  EnumeratorExtensions::StartCoroutine(
      SampleRoutine(_snapshots, sampleCount, sampleRate, std::move(onComplete)));
}

Routine ZelTqFpsSampler::SampleRoutine(std::weak_ptr<std::vector<float>> snapshots,
                                       int targetSampleCount, int sampleRate,
                                       std::function<void(float)> onComplete) {
  // A rate of 0 or less gives no interval instead of a division by zero.
  const double interval = sampleRate > 0 ? 1.0 / sampleRate : 0;
  // The readings are locked only between waits, never across one.
  auto count = [&snapshots]() -> std::optional<int> {
    const auto readings = snapshots.lock();
    if (!readings) return std::nullopt;
    return static_cast<int>(readings->size());
  };
  // The size is read afresh on each pass because TakeSample may have emptied the list during the
  // wait.
  for (auto taken = count(); taken && *taken < targetSampleCount; taken = count()) {
    co_yield Wait::RealSeconds(interval);
    while (Engine::Current().Time().UnscaledFrameSeconds() <= 0) co_yield Wait::NextFrame();
    const auto readings = snapshots.lock();
    if (!readings) co_return;
    readings->push_back(static_cast<float>(1.0 / Engine::Current().Time().UnscaledFrameSeconds()));
  }
  const auto readings = snapshots.lock();
  if (!readings) co_return;
  // Readings of 60, 60, 60 and 20 have mean 50 and deviation about 17.3, so 20 is dropped and 60
  // is reported.
  const std::vector<float> kept = SkipOutliers(*readings, 1.0, [](float v) { return double{v}; });
  double sum = 0;
  for (float value : kept) sum += value;
  const float mean = kept.empty() ? 0.0f : static_cast<float>(sum / kept.size());
  onComplete(mean);
}

}  // namespace makiru
