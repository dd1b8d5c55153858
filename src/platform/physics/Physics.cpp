#include "platform/physics/Physics.h"
#include "platform/HookGuard.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/Overlap.h"
#include "platform/physics/ShapeRaycast.h"

namespace makiru {
namespace {

// No sample of a pair's motion moves a point further than this share of the thinner
// collider's thickness: a pass through it then always lands a sample inside.
constexpr float kSampleShareOfThickness = 0.5f;
constexpr float kMaxDegreesPerSample = 3.0f;
// Segments of a turning path for its bounds, and the floor under the thickness of a flat
// collider (a zero-width box would otherwise ask for infinitely many samples).
constexpr float kBoundsSegmentDegrees = 15.0f;
constexpr float kMinThickness = 1e-4f;

Bounds SphereBounds(Vector3 center, float radius) {
  return {center, {radius, radius, radius}};
}

// A box around everything the shape covers along the motion. For a translation that is the
// box around both ends; along a turn it is the union of the bounding spheres at a few points
// of the path, each grown by half a segment's length, which covers the path in between.
Bounds SweptBounds(const ColliderGeometry& geometry, const PoseMotion& motion,
                   const WorldShape& start, const WorldShape& end, float centreTravel) {
  if (motion.AngleDegrees() < 1e-3f) return start.GetBounds().Encapsulate(end.GetBounds());
  const int segments =
      std::max(1, static_cast<int>(std::ceil(motion.AngleDegrees() / kBoundsSegmentDegrees)));
  const float grow = std::max(start.BoundingRadius(), end.BoundingRadius()) +
                     0.5f * centreTravel / static_cast<float>(segments);
  Bounds bounds = SphereBounds(start.center, grow);
  for (int i = 1; i <= segments; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 centre = WorldShape::Place(geometry, motion.At(s)).center;
    bounds = bounds.Encapsulate(SphereBounds(centre, grow));
  }
  return bounds;
}

bool AdmitsLayer(int layerMask, int layer) {
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

}  // namespace

void Physics::Add(Collider& collider) {
  _bodies.push_back({Ref<Collider>(collider), _nextId++, {}, false});
}

void Physics::Remove(Collider& collider) {
  const auto it = std::find_if(_bodies.begin(), _bodies.end(),
                               [&](const Body& b) { return b.collider.Get() == &collider; });
  if (it == _bodies.end()) return;
  const std::uint64_t id = it->id;
  _bodies.erase(it);
  std::erase_if(_touching, [id](const PairKey& k) { return k.first == id || k.second == id; });
}

void Physics::BeginFrame() {
  for (Body& body : _bodies) {
    if (body.hasPrevious) continue;
    if (const Collider* collider = body.collider.Get()) {
      body.previous = Pose::Of(collider->GetTransform());
      body.hasPrevious = true;
    }
  }
}

void Physics::Step() {
  std::erase_if(_bodies, [](const Body& b) { return !b.collider; });
  // The sample buffers outlive their sweeps, so a steady step allocates nothing.
  for (Sweep& sweep : _sweeps) {
    sweep.samples.clear();
    _spareSamples.push_back(std::move(sweep.samples));
  }
  _sweeps.clear();
  for (Body& body : _bodies) {
    Collider& collider = *body.collider.Get();
    if (!collider.IsActiveAndEnabled()) continue;
    const Pose now = Pose::Of(collider.GetTransform());
    const Pose before = body.hasPrevious ? body.previous : now;
    body.previous = now;
    body.hasPrevious = true;
    const ColliderGeometry& geometry = collider.Geometry();
    const PoseMotion motion(before, now);
    const WorldShape start = WorldShape::Place(geometry, before);
    const WorldShape end = WorldShape::Place(geometry, now);
    const float centreTravel =
        std::max(motion.Travel(start.center, 0), Vector3::Distance(start.center, end.center));
    const float travel = std::max(motion.Travel(start.center, start.BoundingRadius()),
                                  Vector3::Distance(start.center, end.center)) +
                         std::fabs(end.BoundingRadius() - start.BoundingRadius());
    _sweeps.push_back(
        {.collider = body.collider,
         .id = body.id,
         .geometry = &geometry,
         .motion = motion,
         .end = end,
         .swept = SweptBounds(geometry, motion, start, end, centreTravel),
         .travel = travel,
         .thickness = std::max(std::min(start.Thickness(), end.Thickness()), kMinThickness),
         .trigger = collider.IsTrigger(),
         .moves = !(before == now),
         .sampleCount = 0,
         .samples = TakeSpareSamples()});
  }

  // Sweeps follow the bodies, whose ids ascend, so the keys come out sorted.
  _nextTouching.clear();
  // Borrowed for the step, so that a step run from a handler gets a list of its own.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters = std::move(_spareEnters);
  enters.clear();
  for (std::size_t i = 0; i < _sweeps.size(); ++i) {
    for (std::size_t j = i + 1; j < _sweeps.size(); ++j) {
      Sweep& a = _sweeps[i];
      Sweep& b = _sweeps[j];
      if (!a.trigger && !b.trigger) continue;
      if (!a.swept.Intersects(b.swept)) continue;
      const PairKey key{a.id, b.id};
      const bool wasTouching = std::binary_search(_touching.begin(), _touching.end(), key);
      bool touchingNow = false;
      if (Detect(a, b, wasTouching, touchingNow)) enters.emplace_back(a.collider, b.collider);
      if (touchingNow) _nextTouching.push_back(key);
    }
  }
  std::swap(_touching, _nextTouching);
  Deliver(enters);
  enters.clear();
  _spareEnters = std::move(enters);
}

std::vector<WorldShape> Physics::TakeSpareSamples() {
  if (_spareSamples.empty()) return {};
  std::vector<WorldShape> samples = std::move(_spareSamples.back());
  _spareSamples.pop_back();
  return samples;
}

const WorldShape& Physics::SampleOf(Sweep& sweep, int k, int count) {
  if (!sweep.moves) return sweep.end;
  if (sweep.sampleCount != count) {
    sweep.sampleCount = count;
    sweep.samples.clear();
    for (int i = 1; i < count; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(count);
      sweep.samples.push_back(WorldShape::Place(*sweep.geometry, sweep.motion.At(s)));
    }
  }
  return sweep.samples[static_cast<std::size_t>(k - 1)];
}

bool Physics::Detect(Sweep& a, Sweep& b, bool wasTouching, bool& touchingNow) {
  touchingNow = Overlaps(a.end, b.end);
  if (wasTouching) return false;
  if (touchingNow) return true;
  const float thickness = std::min(a.thickness, b.thickness);
  const float byDistance = (a.travel + b.travel) / (kSampleShareOfThickness * thickness);
  const float byAngle =
      std::max(a.motion.AngleDegrees(), b.motion.AngleDegrees()) / kMaxDegreesPerSample;
  const int samples = static_cast<int>(
      std::clamp(std::ceil(std::max(byDistance, byAngle)), 1.0f, static_cast<float>(kMaxSamples)));
  // Sample 0 is the previous step's end, known apart; the last is the end tested above.
  for (int k = 1; k < samples; ++k)
    if (Overlaps(SampleOf(a, k, samples), SampleOf(b, k, samples))) return true;
  return false;
}

void Physics::NotifyComponents(Collider& self, Collider& other) {
  GameObject& object = self.GetGameObject();
  // A handler may add or destroy components; walk a snapshot and skip what went inactive. The
  // snapshot's buffer is borrowed from earlier ones, and a handler that gets here again
  // borrows another.
  std::vector<Ref<Component>> components;
  if (!_spareSnapshots.empty()) {
    components = std::move(_spareSnapshots.back());
    _spareSnapshots.pop_back();
  }
  components.reserve(object.Components().size());
  for (const auto& c : object.Components()) components.emplace_back(c.get());
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    if (!self.IsActiveAndEnabled() || !other.IsActiveAndEnabled()) break;
    if (c && c->IsActiveAndEnabled())
      CallHook(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
  }
  components.clear();
  _spareSnapshots.push_back(std::move(components));
}

void Physics::Deliver(std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& enters) {
  for (const auto& [first, second] : enters) {
    Collider* a = first.Get();
    Collider* b = second.Get();
    if (!a || !b) continue;
    NotifyComponents(*a, *b);
    NotifyComponents(*b, *a);
  }
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) const {
  std::optional<RaycastHit> nearest;
  for (const Body& body : _bodies) {
    Collider* collider = body.collider.Get();
    if (!collider || !collider->IsActiveAndEnabled() || !AdmitsLayer(layerMask, collider->Layer()))
      continue;
    const float limit = nearest ? nearest->distance : maxDistance;
    const auto hit = IntersectRay(collider->PlacedShape(), ray, limit);
    if (!hit || (nearest && hit->distance >= nearest->distance)) continue;
    nearest = RaycastHit{Ref<Collider>(collider), ray.GetPoint(hit->distance), hit->normal,
                         hit->distance};
  }
  return nearest;
}

}  // namespace makiru
