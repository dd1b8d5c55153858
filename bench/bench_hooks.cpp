// The engine's frame walk against the least it could cost: Engine::Step with 10,000
// components that each have an Update hook, beside a plain loop of 10,000 virtual calls doing
// the same work, on objects of their own and on the very components. The ratio is the price
// of the frame's bookkeeping per hook.
//
// Both sides make a real call through the object's table. The engine cannot see a game's
// components, so it cannot inline their hooks; the loops must not either. The classes have
// external linkage and out-of-line hooks for that: a class the compiler knows to be the last of
// its hierarchy (an unnamed namespace's) has its calls turned into a plain add, which measures
// an add rather than a virtual call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"

namespace makiru::hooks_bench {

class Counter : public Component {
 public:
  [[gnu::noinline]] void Update() override { ++_calls; }

 private:
  long long _calls = 0;
};

class Updatable {
 public:
  virtual ~Updatable() = default;
  virtual void Update() = 0;
};

class PlainCounter : public Updatable {
 public:
  [[gnu::noinline]] void Update() override { ++_calls; }

 private:
  long long _calls = 0;
};

}  // namespace makiru::hooks_bench

namespace makiru {
namespace {

using hooks_bench::Counter;
using hooks_bench::PlainCounter;
using hooks_bench::Updatable;

constexpr double kFrame = 1.0 / 60;
constexpr int kCount = 10000;

void BM_EngineStepWithUpdateHooks(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < kCount; ++i) engine.CreateGameObject("counter").AddComponent<Counter>();
  engine.Step(kFrame);  // the Start hooks
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineStepWithUpdateHooks)->Unit(benchmark::kMicrosecond);

// The frame's fixed bookkeeping alone (clocks, fixed steps, the phase hooks of physics and
// input, routines and tweens with nothing to do): the part of the first figure that does not
// grow with the hooks.
void BM_EngineStepOfAnEmptyScene(benchmark::State& state) {
  Engine engine;
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_EngineStepOfAnEmptyScene);

void BM_LoopOfVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Updatable>> items;
  for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<PlainCounter>());
  for (auto _ : state) {
    for (const auto& item : items) item->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LoopOfVirtualCalls)->Unit(benchmark::kMicrosecond);

// The same virtual calls on the engine's own components, where they lie in memory: what is
// left of the difference is the frame's bookkeeping rather than the cache misses of objects
// spread over the heap.
void BM_LoopOfVirtualCallsOnTheSameComponents(benchmark::State& state) {
  Engine engine;
  std::vector<Counter*> counters;
  for (int i = 0; i < kCount; ++i)
    counters.push_back(&engine.CreateGameObject("counter").AddComponent<Counter>());
  for (auto _ : state) {
    for (Counter* counter : counters) counter->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LoopOfVirtualCallsOnTheSameComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
