#pragma once
// The engine's physics world: trigger enter notifications between colliders, and raycasts.
// There is no collision response; bodies go where their transforms put them.
//
//   class Blade : public Component {
//     void OnTriggerEnter(Collider& other) override {
//       if (auto* slot = other.GetGameObject().GetComponent<Slot>()) slot->Cut();
//     }
//   };
//   if (auto hit = engine.Physics().Raycast(ray, 100, 1 << kIngredientLayer))
//     hit->collider->SetEnabled(false);
//
// Triggers. The engine steps the world once per fixed step, after FixedUpdate. Two enabled
// colliders, at least one of them a trigger, "enter" when they begin to overlap; every active
// and enabled component of both objects then hears OnTriggerEnter with the other collider.
// Detection is continuous: objects move once per frame, which may be many degrees of a
// turning blade apart, so the world remembers each collider's pose at the previous step and
// samples the motion in between (PoseMotion) finely enough that no sample moves any point by
// more than half the thinner collider's thickness, nor turns by more than 3 degrees, up to
// kMaxSamples samples per pair and step. A pass fully through another collider within one
// step is one enter; a pair that stays overlapping never enters again; a pair is overlapping
// after a step when the step's last sample (the current poses) overlaps. A newly enabled
// collider's motion is swept from where it is when the next frame begins: where code places a
// new object in the frame that creates it is a placement, not a motion.
//
// Lifetime. Colliders join the world when enabled and leave it when disabled or destroyed,
// forgetting their overlaps. Notifications are gathered during the step and delivered after
// it, so handlers may destroy objects, disable colliders or create new ones. A notification
// is delivered only while both colliders are still active and enabled: once a handler has
// switched one off (or destroyed its object) its remaining notifications of the step are
// dropped. The world holds colliders through Ref handles.
//
// Raycasts see the colliders where their transforms are now, triggers included, and ignore a
// collider the ray starts inside. Main thread only.

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/physics/Pose.h"
#include "platform/physics/PoseMotion.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WorldShape.h"

namespace makiru {

// A layer mask has bit (1 << layer) set for every layer it admits.
inline constexpr int kAllLayers = -1;

class Physics {
 public:
  static constexpr int kMaxSamples = 512;

  Physics() = default;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The nearest collider on the layers of `layerMask` that the ray enters within maxDistance.
  std::optional<RaycastHit> Raycast(const Ray& ray,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    int layerMask = kAllLayers) const;

  // One step of the world: detects the enters since the previous step and delivers them.
  // The engine calls it in every fixed step.
  void Step();
  // Takes the poses of the colliders enabled since the last frame as the start of their
  // motion. The engine calls it at the start of every frame, before the fixed steps.
  void BeginFrame();

  // Colliders currently in the world (enabled on active objects).
  std::size_t ColliderCount() const { return _bodies.size(); }

 private:
  friend class Collider;

  struct Body {
    Ref<Collider> collider;
    std::uint64_t id;
    Pose previous;
    bool hasPrevious = false;
  };
  // A body's motion over the current step.
  struct Sweep {
    Ref<Collider> collider;
    std::uint64_t id;
    const ColliderGeometry* geometry;
    PoseMotion motion;
    WorldShape end;  // at the current pose
    Bounds swept;    // holds the shape along the whole motion
    float travel;    // longest path of any of its points
    float thickness;
    bool trigger;
    bool moves;
    // The shapes at samples 1 .. count - 1 of the last sample count asked for: the turning
    // blade is sampled alike against every slot of the ring.
    int sampleCount = 0;
    std::vector<WorldShape> samples;
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // ids, lower first

  void Add(Collider& collider);
  void Remove(Collider& collider);
  static bool Detect(Sweep& a, Sweep& b, bool wasTouching, bool& touchingNow);
  std::vector<WorldShape> TakeSpareSamples();
  static const WorldShape& SampleOf(Sweep& sweep, int k, int count);
  void NotifyComponents(Collider& self, Collider& other);
  void Deliver(std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& enters);

  std::vector<Body> _bodies;           // in the order they joined; ids ascending
  std::vector<PairKey> _touching;      // sorted
  std::vector<PairKey> _nextTouching;  // reused between steps
  std::vector<Sweep> _sweeps;          // reused between steps
  std::vector<std::vector<WorldShape>> _spareSamples;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> _spareEnters;  // reused between steps
  std::vector<std::vector<Ref<Component>>> _spareSnapshots;           // of NotifyComponents
  std::uint64_t _nextId = 1;
};

}  // namespace makiru
