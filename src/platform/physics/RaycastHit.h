#pragma once
// What a raycast found: the collider, where the ray entered it and how far along the ray.

#include "platform/Ref.h"
#include "platform/physics/Collider.h"

namespace makiru {

struct RaycastHit {
  Ref<Collider> collider;
  Vector3 point;
  Vector3 normal;  // of the surface the ray entered, pointing out of the shape
  float distance = 0;
};

}  // namespace makiru
