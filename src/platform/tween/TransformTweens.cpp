#include "platform/tween/TransformTweens.h"

#include <memory>

#include "platform/Transform.h"
#include "platform/tween/Tweens.h"

namespace makiru::Tweens {
namespace {

// The setters hold the transform by address: the tween targets it, and the engine stops
// the tween before any setter runs once the transform's object is gone.
Tween OnTransform(Transform& transform, std::unique_ptr<TweenValue> value, float duration) {
  return Create(std::move(value), duration).SetTarget(&transform);
}

template <typename Get, typename Set>
Tween Axis(Transform& transform, float end, float duration, Get get, Set set) {
  Transform* t = &transform;
  return OnTransform(transform,
                     std::make_unique<ValueTween<float>>([t, get] { return get(*t); },
                                                         [t, set](float v) { set(*t, v); }, end),
                     duration);
}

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

Tween Move(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform(
      transform, std::make_unique<ValueTween<Vector3>>(WorldPosition(t), SetWorldPosition(t), end),
      duration);
}

Tween MoveX(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.Position().x; },
      [](Transform& t, float v) {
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

Tween LocalMove(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform(
      transform, std::make_unique<ValueTween<Vector3>>(LocalPosition(t), SetLocalPosition(t), end),
      duration);
}

Tween LocalMoveX(Transform& transform, float end, float duration) {
  return Axis(
      transform, end, duration, [](Transform& t) { return t.LocalPosition().x; },
      [](Transform& t, float v) {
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

Tween Rotate(Transform& transform, Vector3 end, float duration, RotateMode mode) {
  Transform* t = &transform;
  return OnTransform(
      transform,
      std::make_unique<RotationTween>([t] { return t->Rotation(); },
                                      [t](Quaternion q) { t->SetRotation(q); }, end, mode),
      duration);
}

Tween LocalRotate(Transform& transform, Vector3 end, float duration, RotateMode mode) {
  Transform* t = &transform;
  return OnTransform(
      transform,
      std::make_unique<RotationTween>([t] { return t->LocalRotation(); },
                                      [t](Quaternion q) { t->SetLocalRotation(q); }, end, mode),
      duration);
}

Tween Scale(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return OnTransform(
      transform,
      std::make_unique<ValueTween<Vector3>>([t] { return t->LocalScale(); },
                                            [t](Vector3 s) { t->SetLocalScale(s); }, end),
      duration);
}

Tween Scale(Transform& transform, float end, float duration) {
  return Scale(transform, Vector3{end, end, end}, duration);
}

Tween Jump(Transform& transform, Vector3 end, float power, int jumps, float duration) {
  Transform* t = &transform;
  return OnTransform(
      transform,
      std::make_unique<JumpTween>(WorldPosition(t), SetWorldPosition(t), end, power, jumps),
      duration);
}

Tween LocalJump(Transform& transform, Vector3 end, float power, int jumps, float duration) {
  Transform* t = &transform;
  return OnTransform(
      transform,
      std::make_unique<JumpTween>(LocalPosition(t), SetLocalPosition(t), end, power, jumps),
      duration);
}

Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
           int resolution) {
  Transform* t = &transform;
  return OnTransform(transform,
                     std::make_unique<PathTween>(WorldPosition(t), SetWorldPosition(t),
                                                 std::move(waypoints), type, resolution),
                     duration);
}

Tween LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
                int resolution) {
  Transform* t = &transform;
  return OnTransform(transform,
                     std::make_unique<PathTween>(LocalPosition(t), SetLocalPosition(t),
                                                 std::move(waypoints), type, resolution),
                     duration);
}

Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
  Transform* t = &transform;
  return OnTransform(transform,
                     std::make_unique<PunchTween>(LocalPosition(t), SetLocalPosition(t), punch,
                                                  vibrato, elasticity),
                     duration);
}

Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
  Transform* t = &transform;
  return OnTransform(transform,
                     std::make_unique<PunchTween>([t] { return t->LocalScale(); },
                                                  [t](Vector3 s) { t->SetLocalScale(s); }, punch,
                                                  vibrato, elasticity),
                     duration);
}

Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
  Transform* t = &transform;
  // The swing is added to the rotation the transform had when the punch started.
  auto start = std::make_shared<Quaternion>();
  return OnTransform(
      transform,
      std::make_unique<PunchTween>(
          [t, start] {
            *start = t->LocalRotation();
            return Vector3::Zero();
          },
          [t, start](Vector3 e) { t->SetLocalRotation(*start * Quaternion::Euler(e)); }, punch,
          vibrato, elasticity),
      duration);
}

}  // namespace makiru::Tweens
