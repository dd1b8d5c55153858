#pragma once
// Small scene pieces shared by the physics tests.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace makiru::physics_test {

// Records every collider its object's colliders began to overlap, and runs an optional
// reaction to each (to destroy, disable or create things from inside a notification).
class EnterRecorder : public Component {
 public:
  EnterRecorder() = default;
  explicit EnterRecorder(std::function<void(Collider&)> reaction)
      : _reaction(std::move(reaction)) {}

  void OnTriggerEnter(Collider& other) override {
    entered.emplace_back(other);
    if (_reaction) _reaction(other);
  }

  int CountOf(const Collider& other) const {
    return static_cast<int>(std::count_if(
        entered.begin(), entered.end(), [&](const Ref<Collider>& c) { return c.Get() == &other; }));
  }

  std::vector<Ref<Collider>> entered;

 private:
  std::function<void(Collider&)> _reaction;
};

// Turns its object about its local z axis at a steady rate every Update, stopping once it
// has turned `limitDegrees`: the way a tween turns the blade set, once per frame.
class Spinner : public Component {
 public:
  Spinner(float degreesPerSecond, float limitDegrees)
      : _rate(degreesPerSecond), _limit(limitDegrees) {}
  void Update() override {
    _angle = std::min(_angle + _rate * static_cast<double>(GetEngine().Time().DeltaTime()),
                      static_cast<double>(_limit));
    GetTransform().SetLocalRotation(
        Quaternion::AngleAxis(static_cast<float>(std::fmod(_angle, 360.0)), Vector3::Forward()));
  }

 private:
  float _rate;
  float _limit;
  double _angle = 0;
};

inline Collider& AddBox(GameObject& object, Vector3 center, Vector3 size, bool trigger = false) {
  Collider& c = object.AddComponent<Collider>();
  c.SetBox(center, size);
  c.SetIsTrigger(trigger);
  return c;
}

inline Collider& AddSphere(GameObject& object, Vector3 center, float radius, bool trigger = false) {
  Collider& c = object.AddComponent<Collider>();
  c.SetSphere(center, radius);
  c.SetIsTrigger(trigger);
  return c;
}

inline GameObject& Place(Engine& engine, const char* name, Vector3 position,
                         Quaternion rotation = Quaternion::Identity(),
                         Transform* parent = nullptr) {
  GameObject& object = engine.CreateGameObject(name, parent);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalRotation(rotation);
  return object;
}

// One frame of exactly one fixed step (the engine's default of 0.02 s).
inline void StepOnce(Engine& engine) {
  engine.Step(0.02);
}

}  // namespace makiru::physics_test
