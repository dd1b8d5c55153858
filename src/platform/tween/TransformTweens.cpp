/*
 * Each function here pairs a getter and a setter for one property of a transform with a value type
 * that does the interpolation. OnTransform builds that value through Emplace and sets the
 * transform as the tween's target, which ties the tween to it. The world and local versions of a
 * tween differ only in the accessors they pass. Nothing is moved or read while the tween is being
 * made: the accessors are handed over uncalled.
 */
#include "platform/tween/TransformTweens.h"

#include <utility>

#include "platform/Transform.h"
#include "platform/tween/Tweens.h"

namespace makiru::Tweens {
namespace {

// The setters hold the transform by address: the tween targets it, and the engine stops
// the tween before any setter runs once the transform's object is gone. The value is built
// in the tween's pooled record.
template <typename Value, typename... Args>
Tween OnTransform(Transform& transform, float duration, Args&&... args) {
  return Emplace<Value>(duration, std::forward<Args>(args)...).SetTarget(&transform);
}

// Wraps a single float of the transform as a tween. `get` and `set` take the transform as an
// argument and are copied into the closures, so callers can pass lambdas that capture nothing.
template <typename Get, typename Set>
Tween Axis(Transform& transform, float end, float duration, Get get, Set set) {
  // The closures copy this pointer. Capturing the local by reference would leave them dangling
  // once the function returns.
  Transform* t = &transform;
  return OnTransform<ValueTween<float>>(
      transform, duration, [t, get] { return get(*t); }, [t, set](float v) { set(*t, v); }, end);
}

// These four accessor makers serve the whole-vector tweens: moves, jumps, paths and the position
// punch. Each closure holds just the pointer and asks the transform anew whenever it is called.
std::function<Vector3()> WorldPosition(Transform* t) {
  return [t] { return t->Position(); };
}
std::function<void(Vector3)> SetWorldPosition(Transform* t) {
  return [t](Vector3 p) { t->SetPosition(p); };
}
std::function<Vector3()> LocalPosition(Transform* t) {
  return [t] { return t->LocalPosition(); };
}
std::function<void(Vector3)> SetLocalPosition(Transform* t) {
  return [t](Vector3 p) { t->SetLocalPosition(p); };
}

}  // namespace

// Writes x, y and z together at each step, so it overrides anything else that moves the transform
// meanwhile. Use the single-axis versions to leave the other axes free.
Tween Move(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform<ValueTween<Vector3>>(transform, duration, WorldPosition(t),
                                          SetWorldPosition(t), end);
}

Tween MoveX(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.Position().x; },
      [](Transform& t, float v) {
        // The position is read again at each step and only one component replaced. This lets MoveX
        // run beside MoveY or other code without undoing their changes; a position remembered from
        // the start would freeze the other two axes.
        Vector3 p = t.Position();
        p.x = v;
        t.SetPosition(p);
      });
}

Tween MoveY(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.Position().y; },
      [](Transform& t, float v) {
        Vector3 p = t.Position();
        p.y = v;
        t.SetPosition(p);
      });
}

Tween MoveZ(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.Position().z; },
      [](Transform& t, float v) {
        Vector3 p = t.Position();
        p.z = v;
        t.SetPosition(p);
      });
}

// The end is in the parent's space, so the transform still follows a parent that moves during the
// tween.
Tween LocalMove(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform<ValueTween<Vector3>>(transform, duration, LocalPosition(t),
                                          SetLocalPosition(t), end);
}

Tween LocalMoveX(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.LocalPosition().x; },
      [](Transform& t, float v) {
        // The same read, replace and write as in MoveX, on the local position. Reading one space
        // and writing the other would mix coordinates, so getter and setter must stay a matching
        // pair.
        Vector3 p = t.LocalPosition();
        p.x = v;
        t.SetLocalPosition(p);
      });
}

Tween LocalMoveY(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.LocalPosition().y; },
      [](Transform& t, float v) {
        Vector3 p = t.LocalPosition();
        p.y = v;
        t.SetLocalPosition(p);
      });
}

Tween LocalMoveZ(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.LocalPosition().z; },
      [](Transform& t, float v) {
        Vector3 p = t.LocalPosition();
        p.z = v;
        t.SetLocalPosition(p);
      });
}

// The accessors deal in quaternions while `end` is in Euler degrees; RotationTween converts
// between them according to `mode`.
Tween Rotate(Transform& transform, Vector3 end, float duration, RotateMode mode) {
  Transform* t = &transform;
  return OnTransform<RotationTween>(
      transform, duration, [t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
      end, mode);
}

Tween LocalRotate(Transform& transform, Vector3 end, float duration, RotateMode mode) {
  Transform* t = &transform;
  return OnTransform<RotationTween>(
      transform, duration, [t] { return t->LocalRotation(); },
      [t](Quaternion q) { t->SetLocalRotation(q); }, end, mode);
}

Tween Scale(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform<ValueTween<Vector3>>(
      transform, duration, [t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); },
      end);
}

// One factor for all three axes: 0.9 becomes {0.9, 0.9, 0.9}. The end values are equal, but the
// start may be uneven, in which case the proportions change on the way.
Tween Scale(Transform& transform, float end, float duration) {
  return Scale(transform, Vector3{end, end, end}, duration);
}

// `end` is the landing point. The arcs are added on the y axis of the space the accessors use:
// world y here, the parent's y in LocalJump.
Tween Jump(Transform& transform, Vector3 end, float power, int jumps, float duration) {
  Transform* t = &transform;
  return OnTransform<JumpTween>(transform, duration, WorldPosition(t), SetWorldPosition(t), end,
                                power, jumps);
}

Tween LocalJump(Transform& transform, Vector3 end, float power, int jumps, float duration) {
  Transform* t = &transform;
  return OnTransform<JumpTween>(transform, duration, LocalPosition(t), SetLocalPosition(t), end,
                                power, jumps);
}

Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
           int resolution) {
  Transform* t = &transform;
  // The list was taken by value and is moved on into the tween, so the caller's own vector is not
  // needed while the tween runs.
  return OnTransform<PathTween>(transform, duration, WorldPosition(t), SetWorldPosition(t),
                                std::move(waypoints), type, resolution);
}

Tween LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
                int resolution) {
  Transform* t = &transform;
  return OnTransform<PathTween>(transform, duration, LocalPosition(t), SetLocalPosition(t),
                                std::move(waypoints), type, resolution);
}

// Works on the local position, so a punch is measured along the parent's axes and does not disturb
// a parent that is moving.
Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
  Transform* t = &transform;
  return OnTransform<PunchTween>(transform, duration, LocalPosition(t), SetLocalPosition(t), punch,
                                 vibrato, elasticity);
}

Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
  Transform* t = &transform;
  return OnTransform<PunchTween>(
      transform, duration, [t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); },
      punch, vibrato, elasticity);
}

// Needs its own value type: the swing is computed in Euler degrees but has to be applied on top of
// a quaternion, which PunchTween's plain vector sum cannot do.
Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
  Transform* t = &transform;
  return OnTransform<PunchRotationTween>(
      transform, duration, [t] { return t->LocalRotation(); },
      [t](Quaternion q) { t->SetLocalRotation(q); }, punch, vibrato, elasticity);
}

}  // namespace makiru::Tweens
