#pragma once
// Tweens of a transform: position, rotation, scale, jumps, paths and punches.
//
//   Tweens::LocalRotate(blades, {0, 0, 360}, speed, RotateMode::LocalAxisAdd)
//       .SetEase(Ease::Linear)
//       .SetLoops(-1);
//   Tweens::Jump(piece, platePosition, 1.4f, 1, 2.0f).SetEase(Ease::Linear);
//   Tweens::Kill(&transform);                      // these tweens target the transform
//
// Each tween targets its transform (Tweens::Kill(&transform) finds it) and lives no longer
// than the transform's scene object: once the object is destroyed the tween stops silently.
// "Local" tweens write the local pose, the others the world pose. Durations are seconds.

#include <vector>

#include "platform/Math.h"
#include "platform/tween/TransformValues.h"
#include "platform/tween/Tween.h"

namespace makiru {

class Transform;

namespace Tweens {

Tween Move(Transform& transform, Vector3 end, float duration);
Tween MoveX(Transform& transform, float end, float duration);
Tween MoveY(Transform& transform, float end, float duration);
Tween MoveZ(Transform& transform, float end, float duration);
Tween LocalMove(Transform& transform, Vector3 end, float duration);
Tween LocalMoveX(Transform& transform, float end, float duration);
Tween LocalMoveY(Transform& transform, float end, float duration);
Tween LocalMoveZ(Transform& transform, float end, float duration);

// `end` is in Euler degrees; see RotateMode for what it means in each mode.
Tween Rotate(Transform& transform, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& transform, Vector3 end, float duration,
                  RotateMode mode = RotateMode::Fast);

// The local scale.
Tween Scale(Transform& transform, Vector3 end, float duration);
Tween Scale(Transform& transform, float end, float duration);

// `power`: the height of each arc above the straight way; `jumps`: how many arcs.
Tween Jump(Transform& transform, Vector3 end, float power, int jumps, float duration);
Tween LocalJump(Transform& transform, Vector3 end, float power, int jumps, float duration);

// From where the transform is, through `waypoints`, at a constant speed.
Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration,
           PathType type = PathType::Linear, int resolution = 10);
Tween LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::Linear, int resolution = 10);

// Knocks the local position, scale or Euler rotation by `punch` and lets it swing back.
Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                 float elasticity = 1);
Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);

}  // namespace Tweens
}  // namespace makiru
