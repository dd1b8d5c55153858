/*
 * Finds where a ray first enters a placed sphere or box. IntersectRay drops zero directions and
 * rays that cannot reach the bounding sphere, then hands the rest to the exact test for the shape.
 * The unit direction kept by Ray makes the solved ray parameter a world distance.
 */
#include "platform/physics/ShapeRaycast.h"

#include <limits>

namespace makiru {
namespace {

// Clips the ray against three pairs of faces: the latest entry and the earliest exit bound the
// part inside. For half sizes of 1 about the origin and a ray from x = -5 along +x, near is 4 and
// far is 6, giving distance 4 and normal -x.
std::optional<ShapeHit> IntersectBox(const WorldShape& box, const Ray& ray, float maxDistance) {
  constexpr float kParallel = 1e-12f;
  const Vector3 origin = box.ToLocal(ray.Origin());
  const float o[3] = {origin.x, origin.y, origin.z};
  const float e[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    const float d = Vector3::Dot(ray.Direction(), box.axes[i]);
    // Dividing by such a tiny d would be meaningless; between the faces, this axis sets no limit.
    if (std::fabs(d) < kParallel) {
      if (std::fabs(o[i]) > e[i]) return std::nullopt;
      continue;
    }
    float near = (-e[i] - o[i]) / d;
    float far = (e[i] - o[i]) / d;
    float sign = -1;  // entering through the face on the negative side of the axis
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = i;
      enterSign = sign;
    }
    leave = std::min(leave, far);
    if (enter > leave) return std::nullopt;
  }
  // A negative entry means the origin is inside the box or already past it.
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return std::nullopt;
  return ShapeHit{enter, box.axes[enterAxis] * enterSign};
}

std::optional<ShapeHit> IntersectSphere(const WorldShape& sphere, const Ray& ray,
                                        float maxDistance) {
  const Vector3 m = ray.Origin() - sphere.center;
  const float b = Vector3::Dot(m, ray.Direction());
  const float c = Vector3::Dot(m, m) - sphere.radius * sphere.radius;
  // With a unit direction the quadratic is t*t + 2*b*t + c: radius 1 seen from 5 away head-on
  // gives b = -5, c = 24 and distance 4.
  if (c < 0 || b > 0) return std::nullopt;  // starts inside, or points away
  const float discriminant = b * b - c;
  if (discriminant < 0) return std::nullopt;
  const float distance = -b - std::sqrt(discriminant);
  if (distance > maxDistance) return std::nullopt;
  const Vector3 point = ray.GetPoint(distance);
  return ShapeHit{distance, (point - sphere.center).Normalized()};
}

}  // namespace

std::optional<ShapeHit> IntersectRay(const WorldShape& shape, const Ray& ray, float maxDistance) {
  if (ray.Direction() == Vector3::Zero()) return std::nullopt;
  // A ray that misses the bounding sphere, or meets it only beyond reach, misses the shape.
  const Vector3 m = ray.Origin() - shape.center;
  const float reach = shape.BoundingRadius();
  const float b = Vector3::Dot(m, ray.Direction());
  const float c = Vector3::Dot(m, m) - reach * reach;
  // The c > 0 guard lets origins within the bounding sphere through, since they may still be
  // outside the box.
  if (c > 0 && (b > 0 || b * b < c || -b - std::sqrt(b * b - c) > maxDistance)) return std::nullopt;
  return shape.shape == ColliderShape::Sphere ? IntersectSphere(shape, ray, maxDistance)
                                              : IntersectBox(shape, ray, maxDistance);
}

}  // namespace makiru
