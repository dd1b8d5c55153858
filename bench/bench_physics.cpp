// The cost of the trigger physics on the cutting board: one fixed step of a blade turning
// through a ring of 36 slot colliders, at the turn per step of a slow, a touched and a
// headless-sized frame; and 1,000 raycasts from the main camera into that board.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace makiru {
namespace {

constexpr int kSlots = 36;

class EnterCounter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++enters; }
  long long enters = 0;
};

struct Board {
  explicit Board(Engine& engine) : set(engine.CreateGameObject("set")) {
    GameObject& blade = engine.CreateGameObject("blade", &set.GetTransform());
    Collider& bladeCollider = blade.AddComponent<Collider>();
    bladeCollider.SetBox({1.25f, 0, 0}, {2.5f, 0.05f, 0.1f});
    bladeCollider.SetIsTrigger(true);
    counter = &blade.AddComponent<EnterCounter>();
    for (int i = 0; i < kSlots; ++i) {
      const float angle = 5.0f + 10.0f * static_cast<float>(i);
      GameObject& slot = engine.CreateGameObject("slot");
      slot.GetTransform().SetPosition(
          {2 * std::cos(angle * kDeg2Rad), 2 * std::sin(angle * kDeg2Rad), 0});
      slot.GetTransform().SetRotation(Quaternion::AngleAxis(angle, Vector3::Forward()));
      slot.AddComponent<Collider>().SetBox({}, {0.2f, 0.2f, 0.2f});
    }
    engine.Physics().BeginFrame();
  }

  GameObject& set;
  EnterCounter* counter;
};

void BM_FixedStepBladeThroughRing(benchmark::State& state) {
  Engine engine;
  Board board(engine);
  const float degreesPerStep = static_cast<float>(state.range(0));
  float angle = 0;
  for (auto _ : state) {
    angle = std::fmod(angle + degreesPerStep, 360.0f);
    board.set.GetTransform().SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::Forward()));
    engine.Physics().Step();
  }
  state.counters["colliders"] = static_cast<double>(engine.Physics().ColliderCount());
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(board.counter->enters) /
                                                     static_cast<double>(state.iterations()));
}
// 1/50 s of a blade turning once every 2 s; 1/30 s and 1/10 s frames of a touched blade
// (720 degrees a second), all the turn falling into the frame's first fixed step.
BENCHMARK(BM_FixedStepBladeThroughRing)->Arg(4)->Arg(24)->Arg(72)->Unit(benchmark::kMicrosecond);

void BM_ThousandRaycastsFromTheMainCamera(benchmark::State& state) {
  Engine engine;
  Board board(engine);
  GameObject& eye = engine.CreateGameObject("Main Camera");
  eye.GetTransform().SetPosition({0, 0, -10});
  Camera& camera = eye.AddComponent<Camera>();
  camera.SetMain(true);
  const float w = static_cast<float>(engine.ScreenWidth());
  const float h = static_cast<float>(engine.ScreenHeight());
  long long hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const Vector2 pixel{w * static_cast<float>(i % 40) / 40.0f,
                          h * static_cast<float>(i / 40) / 25.0f};
      const auto hit = engine.Physics().Raycast(camera.ScreenPointToRay(pixel), 100, kAllLayers);
      hits += hit ? 1 : 0;
      benchmark::DoNotOptimize(hit);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["hits/1000"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThousandRaycastsFromTheMainCamera)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
