#pragma once
// A collider's shape placed in the world: an oriented box or a sphere. Built from the local
// geometry and a pose; the unit of the overlap and ray tests.
//
// A box keeps its local axes, rotated by the pose, and its half sizes scaled by the absolute
// scale. A sphere stays a sphere: its radius is scaled by the largest scale component, so it
// encloses what a non-uniform scale would have made an ellipsoid. The scale is the object's
// lossy scale, taken along the object's own axes: exact unless a parent scales non-uniformly
// across a child it has turned, which would shear the shape.

#include <array>

#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderGeometry.h"
#include "platform/physics/Pose.h"

namespace makiru {

struct WorldShape {
  ColliderShape shape = ColliderShape::Box;
  Vector3 center;
  std::array<Vector3, 3> axes{Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box
  Vector3 halfExtents;                                                               // box
  float radius = 0;                                                                  // sphere

  static WorldShape Place(const ColliderGeometry& geometry, const Pose& pose);

  Bounds GetBounds() const;
  // The radius of a sphere about the centre that holds the whole shape.
  float BoundingRadius() const;
  // The smallest width across the shape: how far it may move before it can skip something.
  float Thickness() const;
  // The shape's point in its own box frame (box only).
  Vector3 ToLocal(Vector3 world) const;
};

}  // namespace makiru
