/*
 * Projects trails and particle bursts to pixels and hands them to the caller's
 * DepthSortedTriangles as coloured triangles with a depth. Neither function keeps state between
 * calls: a trail is rebuilt from its recorded points and the engine's time, a burst from its age
 * and hashed numbers. Sizes are in world units until PixelsPerUnit converts them at each point's
 * own depth, so distant pieces come out smaller.
 */
#include "platform/render/EffectPass.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Engine.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"

namespace makiru {
namespace {

// Turns d a quarter and scales it to length 1: (3, 4) gives (-0.8, 0.6). Lengths up to 1e-4 give
// zero instead of a division by almost nothing.
Vector2 Perpendicular(Vector2 d) {
  const float m = d.Magnitude();
  return m > 1e-4f ? Vector2{-d.y / m, d.x / m} : Vector2{0, 0};
}

// A stable per-particle random number in [0, 1).
float Hash01(std::uint32_t seed, std::uint32_t index, std::uint32_t salt) {
  std::uint32_t h = seed * 0x9E3779B1u ^ (index + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // A float holds 24 significant bits, so keeping the top 24 makes the division exact and the
  // largest result stays below 1.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// FNV-1a over the object's name: objects that share a name burst in the same pattern. The cast
// gives the same hash whether char is signed or not.
std::uint32_t SeedOf(const GameObject& object) {
  std::uint32_t hash = 2166136261u;
  for (const char c : object.Name()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

constexpr std::array<Color, 6> kFestive{{{1.0f, 0.36f, 0.42f, 1},
                                         {1.0f, 0.78f, 0.20f, 1},
                                         {0.30f, 0.80f, 0.45f, 1},
                                         {0.30f, 0.62f, 1.0f, 1},
                                         {0.80f, 0.45f, 0.95f, 1},
                                         {1.0f, 0.55f, 0.20f, 1}}};

}  // namespace

void AddTrails(const std::vector<Trail*>& trails, const ViewProjector& view,
               DepthSortedTriangles& world) {
  for (const Trail* trail : trails) {
    if (!trail->IsActiveAndEnabled()) continue;
    const auto& points = trail->Points();
    if (points.size() < 2) continue;
    const double now = trail->GetEngine().Time().Time();
    const float life = std::max(1e-3f, trail->Time());
    struct Edge {
      Vector2 left, right;
      float depth;
      Color color;
    };
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto p = view.Project(points[i].position);
      if (!p) {
        // One point that cannot be projected drops the whole trail: with no edges left, the loop
        // below adds nothing.
        edges.clear();
        break;
      }
      // The ribbon's direction runs from the previous point to the next; the end points stand in
      // for their missing neighbour.
      const std::size_t before = i == 0 ? 0 : i - 1;
      const std::size_t after = i + 1 < points.size() ? i + 1 : i;
      const auto a = view.Project(points[before].position);
      const auto b = view.Project(points[after].position);
      const Vector2 side = a && b ? Perpendicular(b->pixel - a->pixel) : Vector2{};
      // Oldest first: the ribbon narrows from StartWidth at the newest point to EndWidth.
      const float along = static_cast<float>(i) / static_cast<float>(points.size() - 1);
      const float width = Lerp(trail->EndWidth(), trail->StartWidth(), along);
      const float half = 0.5f * width * view.PixelsPerUnit(p->depth);
      const float age = static_cast<float>(now - points[i].time) / life;
      Color color = trail->Color();
      // Position fades as well as age, so the oldest point is fully transparent however young it
      // is.
      color.a *= Clamp01(1.0f - age) * along;
      edges.push_back({p->pixel + side * half, p->pixel - side * half, p->depth, color});
    }
    for (std::size_t i = 1; i < edges.size(); ++i) {
      const Edge& a = edges[i - 1];
      const Edge& b = edges[i];
      // Both halves of a segment get the same depth.
      const float depth = (a.depth + b.depth) * 0.5f;
      world.Add({a.left, a.color}, {b.left, b.color}, {b.right, b.color}, depth);
      world.Add({a.left, a.color}, {b.right, b.color}, {a.right, a.color}, depth);
    }
  }
}

void AddParticles(const std::vector<ParticleEffect*>& effects, const ViewProjector& view,
                  DepthSortedTriangles& world) {
  for (const ParticleEffect* effect : effects) {
    if (!effect->IsActiveAndEnabled() || effect->ParticleCount() == 0) continue;
    const float life = std::max(1e-3f, effect->StartLifetime());
    const float age = effect->BurstAge();
    // Only fading and shrinking use the clamped t; motion and spin use the raw age.
    const float t = Clamp01(age / life);
    const Vector3 origin = effect->GetTransform().Position();
    const float scale = effect->GetTransform().LossyScale().y;
    const std::uint32_t seed = SeedOf(effect->GetGameObject());
    const Color start = effect->StartColor();
    const bool festive = start.r >= 0.99f && start.g >= 0.99f && start.b >= 0.99f;
    for (int i = 0; i < effect->ParticleCount(); ++i) {
      const auto n = static_cast<std::uint32_t>(i);
      // Each property has its own salt, which keeps them independent; changing one reshuffles that
      // property in every burst.
      const float yaw = Hash01(seed, n, 1) * 2 * kPi;
      // Between 0.25 and 1.35 radians, below a right angle, so every particle starts upwards.
      const float pitch = 0.25f + Hash01(seed, n, 2) * 1.1f;
      const float speed = (1.5f + Hash01(seed, n, 3) * 2.5f) * scale;
      const Vector3 velocity{std::cos(yaw) * std::cos(pitch) * speed, std::sin(pitch) * speed,
                             std::sin(yaw) * std::cos(pitch) * speed};
      const Vector3 gravity{0, -4.0f * scale, 0};
      // Position follows directly from the age, with no stepping: at scale 1 and age 0.5, gravity
      // has pulled a particle down by 0.5.
      const Vector3 at = origin + velocity * age + gravity * (0.5f * age * age);
      const auto p = view.Project(at);
      if (!p) continue;
      // The palette's alpha replaces the start colour's.
      Color color = festive ? kFestive[n % kFestive.size()] : start;
      if (!festive) {
        const float shade = 0.8f + 0.4f * Hash01(seed, n, 4);
        color = {std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                 std::min(1.0f, color.b * shade), color.a};
      }
      // Fades slowly at first: at half the lifetime 0.75 of the alpha is left, at the end none.
      color.a *= 1.0f - t * t;
      const float size = (0.07f + 0.08f * Hash01(seed, n, 5)) * scale * (1.0f - 0.6f * t);
      const float radius = size * view.PixelsPerUnit(p->depth);
      const float spin = Hash01(seed, n, 6) * 2 * kPi + age * (4 + 8 * Hash01(seed, n, 7));
      // Flat tumbling pieces: a quad whose one side shrinks and grows as it turns.
      const Vector2 u{std::cos(spin) * radius, std::sin(spin) * radius};
      // The factor stays between 0.35 and 1, so a piece never collapses to a line; 1.7 keeps the
      // flattening out of step with the spin.
      const Vector2 v = Vector2{-u.y, u.x} * (0.35f + 0.65f * std::fabs(std::cos(spin * 1.7f)));
      const Vector2 c = p->pixel;
      world.Add(c - u - v, c + u - v, c + u + v, color, p->depth);
      world.Add(c - u - v, c + u + v, c - u + v, color, p->depth);
    }
  }
}

}  // namespace makiru
