/*
 * Turns local collider geometry and a pose into a world-space box or sphere, and answers size
 * queries on the result. Place fills the fields for the shape's kind, and the queries branch on
 * that kind before reading them. ToLocal reads the box axes without such a check.
 */
#include "platform/physics/WorldShape.h"

namespace makiru {
namespace {

Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

WorldShape WorldShape::Place(const ColliderGeometry& geometry, const Pose& pose) {
  // The rotation's matrix, once: its columns are the box axes and also place the centre.
  const Quaternion& q = pose.rotation;
  const std::array<Vector3, 3> axes{
      Vector3{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z),
              2 * (q.x * q.z - q.w * q.y)},
      Vector3{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z),
              2 * (q.y * q.z + q.w * q.x)},
      Vector3{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x),
              1 - 2 * (q.x * q.x + q.y * q.y)}};
  // The offset keeps the scale's sign, so a mirrored object carries its centre to the mirrored
  // side, while sizes below use absolute values.
  const Vector3 offset = Vector3::Scale(geometry.center, pose.scale);
  WorldShape placed;
  placed.shape = geometry.shape;
  placed.center = pose.position + axes[0] * offset.x + axes[1] * offset.y + axes[2] * offset.z;
  const Vector3 scale = Abs(pose.scale);
  if (geometry.shape == ColliderShape::Sphere) {
    placed.radius = std::fabs(geometry.radius) * std::max({scale.x, scale.y, scale.z});
    return placed;
  }
  placed.axes = axes;
  placed.halfExtents = Vector3::Scale(Abs(geometry.size), scale) * 0.5f;
  return placed;
}

Bounds WorldShape::GetBounds() const {
  if (shape == ColliderShape::Sphere) return {center, {radius, radius, radius}};
  // Each axis adds its absolute reach: a box of half sizes 1 turned 45 degrees about z reaches
  // about 0.707 + 0.707 = 1.414 along x.
  const Vector3 extents =
      Abs(axes[0]) * halfExtents.x + Abs(axes[1]) * halfExtents.y + Abs(axes[2]) * halfExtents.z;
  return {center, extents};
}

float WorldShape::BoundingRadius() const {
  return shape == ColliderShape::Sphere ? radius : halfExtents.Magnitude();
}

float WorldShape::Thickness() const {
  if (shape == ColliderShape::Sphere) return 2 * radius;
  return 2 * std::min({halfExtents.x, halfExtents.y, halfExtents.z});
}

Vector3 WorldShape::ToLocal(Vector3 world) const {
  const Vector3 d = world - center;
  // Dot products undo the rotation because the axes are perpendicular unit vectors when the pose's
  // quaternion is unit length.
  return {Vector3::Dot(d, axes[0]), Vector3::Dot(d, axes[1]), Vector3::Dot(d, axes[2])};
}

}  // namespace makiru
