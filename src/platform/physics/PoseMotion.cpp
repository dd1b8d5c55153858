#include "platform/physics/PoseMotion.h"

namespace makiru {
namespace {

// Below this angle the pivot of a turn is ill-conditioned; the motion is then a lerp.
constexpr float kMinTurnRadians = 1e-5f;

Quaternion Normalized(Quaternion q) {
  const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return m > 0 ? Quaternion{q.x / m, q.y / m, q.z / m, q.w / m} : Quaternion::Identity();
}

Quaternion AngleAxisRadians(float radians, Vector3 unitAxis) {
  const float s = std::sin(radians * 0.5f);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5f)};
}

}  // namespace

PoseMotion::PoseMotion(const Pose& from, const Pose& to) : _from(from), _to(to) {
  Quaternion delta = Normalized(to.rotation * from.rotation.Inverse());
  if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};  // the shorter way round
  const float sinHalf = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  _angle = 2.0f * std::atan2(sinHalf, delta.w);
  if (_angle < kMinTurnRadians) return;
  _turns = true;
  _axis = Vector3{delta.x, delta.y, delta.z} / sinHalf;
  // to.position = R * from.position + t; split t along the axis (the slide) and across it,
  // where the part across is what turning about a pivot off the origin contributes.
  const Vector3 t = to.position - delta * from.position;
  _slide = _axis * Vector3::Dot(t, _axis);
  const Vector3 across = t - _slide;
  const float cotHalf = std::cos(_angle * 0.5f) / std::sin(_angle * 0.5f);
  _pivot = across * 0.5f + Vector3::Cross(_axis, across) * (0.5f * cotHalf);
}

Pose PoseMotion::At(float s) const {
  if (s <= 0) return _from;
  if (s >= 1) return _to;
  Pose pose;
  pose.scale = Vector3::Lerp(_from.scale, _to.scale, s);
  if (!_turns) {
    pose.position = Vector3::Lerp(_from.position, _to.position, s);
    pose.rotation = Quaternion::Slerp(_from.rotation, _to.rotation, s);
    return pose;
  }
  const Quaternion turn = AngleAxisRadians(_angle * s, _axis);
  pose.position = turn * (_from.position - _pivot) + _pivot + _slide * s;
  pose.rotation = Normalized(turn * _from.rotation);
  return pose;
}

float PoseMotion::Travel(Vector3 point, float reach) const {
  if (!_turns) return Vector3::Distance(_from.position, _to.position);
  const Vector3 offset = point - _pivot;
  const Vector3 radial = offset - _axis * Vector3::Dot(offset, _axis);
  return _angle * (radial.Magnitude() + reach) + _slide.Magnitude();
}

}  // namespace makiru
