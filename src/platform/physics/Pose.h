#pragma once
// The world placement of a scene object at one moment: what the physics world remembers of
// every collider between two fixed steps.

#include "platform/Transform.h"

namespace makiru {

struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();

  static Pose Of(const Transform& t) { return {t.Position(), t.Rotation(), t.LossyScale()}; }
  bool operator==(const Pose&) const = default;
};

}  // namespace makiru
