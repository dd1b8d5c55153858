#pragma once
// The shape of a collider in its object's local space, before the object's pose is applied.

#include "platform/Math.h"

namespace makiru {

enum class ColliderShape { Box, Sphere };

struct ColliderGeometry {
  ColliderShape shape = ColliderShape::Box;
  Vector3 center;
  Vector3 size = Vector3::One();  // box
  float radius = 0.5f;            // sphere
};

}  // namespace makiru
