// The cost of one frame of the engine: with many components that update, and with many
// running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

// Times Engine::Step under one kind of load at a time. Each benchmark fills its own Engine with as
// many objects as its argument says, takes one untimed step so that first-frame work stays out of
// the figure, then times further steps of the same length. The scene is not rebuilt between
// iterations, so angles and tweens carry on from one step to the next.
constexpr double kFrame = 1.0 / 60;

class Spinner : public Component {
 public:
  void Update() override { _angle += GetEngine().Time().DeltaTime(); }
  float Angle() const { return _angle; }

 private:
  float _angle = 0;
};

void BM_StepWithUpdatingComponents(benchmark::State& state) {
  Engine engine;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine.CreateGameObject("spinner").AddComponent<Spinner>();
  engine.Step(kFrame);  // the Start hooks
  for (auto _ : state) engine.Step(kFrame);
  // Counts objects times steps, so the rate reads as components per second: 100 steps of 10,000
  // count as 1,000,000.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StepWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StepWithFloatTweens(benchmark::State& state) {
  Engine engine;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The tween's lambdas keep this pointer, so values gets its full size before the loop and must
    // not grow afterwards.
    float* v = &values[i];
    // Durations spread from 0.5 to 0.599, so the tweens do not all turn round in the same frame; i
    // = 250 gives 0.55.
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * (i % 100))
        .SetLoops(-1, LoopType::Yoyo);
  }
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(count));
}
BENCHMARK(BM_StepWithFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StepWithTransformTweens(benchmark::State& state) {
  Engine engine;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Transform& t = engine.CreateGameObject("mover").GetTransform();
    Tweens::LocalMove(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StepWithTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
