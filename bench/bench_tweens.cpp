// 10,000 float tweens moved one frame on, three ways in one program: by the engine's tween
// engine, by tweeny (a well-kept tween library) doing the same, and by a bare loop calling
// the same ease on the same values. The engine should cost no more than tweeny, and within a
// small factor of the bare loop.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr std::size_t kCount = 10000;
constexpr float kDuration = 1000;  // long enough that no tween ends while measured

void BM_TweenEngineUpdate(benchmark::State& state) {
  TweenEngine engine;
  std::vector<float> values(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    float* v = &values[i];
    // Built in the record, as Tweens::To builds a game's tweens.
    const Tween tween = engine.CreateEmpty(kDuration);
    engine.ValueStorage(tween).Emplace<ValueTween<float>>([v] { return *v; },
                                                          [v](float x) { *v = x; }, 1.0f);
  }
  engine.Update(TweenUpdatePhase::Normal, kFrame, kFrame);
  for (auto _ : state) {
    engine.Update(TweenUpdatePhase::Normal, kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kCount));
}
BENCHMARK(BM_TweenEngineUpdate)->Unit(benchmark::kMicrosecond);

void BM_TweenyUpdate(benchmark::State& state) {
  using Ease = tweeny::easing::quadraticOutEasing;
  std::vector<float> values(kCount);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kCount);
  const auto millis = static_cast<unsigned>(kDuration * 1000);
  for (std::size_t i = 0; i < kCount; ++i) {
    float* v = &values[i];
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(millis).via(Ease{}).onStep(
        [v](tweeny::tween<float>&, float x) {
          *v = x;
          return false;
        }));
  }
  const auto step = static_cast<int>(kFrame * 1000);
  for (auto _ : state) {
    for (auto& tween : tweens) tween.step(step);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kCount));
}
BENCHMARK(BM_TweenyUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareEaseLoop(benchmark::State& state) {
  std::vector<float> values(kCount);
  std::vector<double> positions(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      positions[i] += kFrame;
      values[i] =
          0 + 1.0f * EvaluateEase(Ease::OutQuad, static_cast<float>(positions[i] / kDuration));
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kCount));
}
BENCHMARK(BM_BareEaseLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
