#pragma once
// Where a ray first enters a placed shape. A ray that starts inside a shape does not hit it:
// a raycast looks for surfaces in front of the origin, not for volumes around it.

#include <optional>

#include "platform/physics/Ray.h"
#include "platform/physics/WorldShape.h"

namespace makiru {

struct ShapeHit {
  float distance = 0;
  Vector3 normal;
};

std::optional<ShapeHit> IntersectRay(const WorldShape& shape, const Ray& ray, float maxDistance);

}  // namespace makiru
