/*
 * These values turn eased progress into a rotation or position and write it through their setter.
 * Startup must come before Apply: it captures the starting pose once and guards itself with
 * `_ready`. Apply then computes the pose from that start, never from the previous step, so errors
 * do not build up and time may run backwards. `increment` counts completed loops that carry on
 * from where the last one ended; the punches ignore it.
 */
#include "platform/tween/TransformValues.h"

#include <algorithm>
#include <cmath>

namespace makiru {
namespace {

// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350 becomes
// -10, and -270 becomes 90. Exactly 180 or -180 keeps its direction.
float ShortestAngle(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

Vector3 Rounded(Vector3 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

// One piece of the spline: it runs from p1 at t = 0 to p2 at t = 1, with p0 and p3 only bending
// it. Neighbouring pieces share their slope at the joint, (p2 - p0) / 2 at p1, so the path has no
// corners.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// Where a punch has swung to from `start` at eased progress `eased`: towards the punch and
// back past the start, less far each time, at rest on the start at the end.
Vector3 Punched(Vector3 start, Vector3 punch, int vibrato, float elasticity, float eased) {
  const float t = std::clamp(eased, 0.0f, 1.0f);
  // `vibrato` counts half-swings. With 2, t = 0.25 gives 1 * 0.75 of the punch, and t = 0.75 gives
  // -1 * 0.25, scaled by elasticity. Elasticity 0 therefore removes the swing past the start.
  float swing = std::sin(kPi * static_cast<float>(vibrato) * t) * (1 - t);
  if (swing < 0) swing *= elasticity;
  return t >= 1 ? start : start + punch * swing;
}

}  // namespace

void RotationTween::Startup(bool relative) {
  // Also keeps a start already set by StartFromEnd or StartFrom, which mark the value ready
  // through Fix.
  if (_ready) return;
  _ready = true;
  // Additive modes keep the start as a quaternion and treat `_end` as an amount to turn, so no
  // Euler difference is needed.
  if (Additive()) {
    _startRotation = _getter();
    return;
  }
  const Vector3 start = _getter().EulerAngles();
  Fix(start, relative ? start + _end : _end, _mode == RotateMode::Fast);
}

// From 350 to 10 degrees the plain change is -340; with `shortest` it becomes 20. The reduction
// also removes full turns, so a change of 360 becomes 0.
void RotationTween::Fix(Vector3 fromEuler, Vector3 toEuler, bool shortest) {
  _ready = true;
  _start = fromEuler;
  _change = toEuler - fromEuler;
  if (shortest)
    _change = {ShortestAngle(_change.x), ShortestAngle(_change.y), ShortestAngle(_change.z)};
}

void RotationTween::Apply(float eased, int increment, bool snapping) {
  const float progress = static_cast<float>(increment) + eased;
  if (Additive()) {
    Vector3 angles = _end * progress;
    if (snapping) angles = Rounded(angles);
    const Quaternion turn = Quaternion::Euler(angles);
    // The side of the product decides the axes: a turn on the left is about the world axes, on the
    // right about the object's own. Interpolating the angles rather than the orientation is what
    // lets an `_end` of 360 make a full turn.
    _setter(_mode == RotateMode::WorldAxisAdd ? turn * _startRotation : _startRotation * turn);
    return;
  }
  Vector3 euler = _start + _change * progress;
  if (snapping) euler = Rounded(euler);
  _setter(Quaternion::Euler(euler));
}

// Swaps the ends: the current rotation becomes the destination and the given one the start. The
// start is written at once, so the transform does not show its old pose until the first Apply.
// Additive modes have no such start and return false, with nothing changed.
bool RotationTween::StartFromEnd(bool relative) {
  if (Additive()) return false;
  const Vector3 current = _getter().EulerAngles();
  const Vector3 from = relative ? current + _end : _end;
  Fix(from, current, _mode == RotateMode::Fast);
  _setter(Quaternion::Euler(from));
  return true;
}

bool RotationTween::StartFrom(const void* value, const std::type_info& type) {
  // The type must be checked before the cast, since `value` carries no type of its own.
  if (Additive() || type != typeid(Vector3)) return false;
  const Vector3 from = *static_cast<const Vector3*>(value);
  Fix(from, _end, _mode == RotateMode::Fast);
  _setter(Quaternion::Euler(from));
  return true;
}

void JumpTween::Startup(bool relative) {
  if (_ready) return;
  _ready = true;
  _start = _getter();
  if (relative) _end = _start + _end;
}

void JumpTween::Apply(float eased, int increment, bool snapping) {
  Vector3 position = _start + (_end - _start) * (static_cast<float>(increment) + eased);
  // Each jump is a parabola over its share of the way; the height is 0 at either end.
  const float along = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(_jumps);
  const float inJump = along >= static_cast<float>(_jumps) ? 0 : along - std::floor(along);
  // 4x(1 - x) is 1 at x = 0.5, so each arc peaks at exactly `_power`. With 2 jumps, eased 0.25 is
  // the middle of the first.
  position.y += _power * 4 * inJump * (1 - inJump);
  _setter(snapping ? Rounded(position) : position);
}

void PathTween::Startup(bool relative) {
  if (_ready) return;
  _ready = true;
  const Vector3 start = _getter();
  std::vector<Vector3> controls{start};
  // Relative waypoints are all offsets from the starting position, not from the waypoint before.
  for (const Vector3& w : _waypoints) controls.push_back(relative ? start + w : w);
  if (_type == PathType::Linear || controls.size() < 3) {
    _points = controls;
  } else {
    _points.push_back(controls.front());
    const std::size_t last = controls.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
      // The first and last pieces have no outer neighbour, so the end point itself stands in. k
      // starts at 1 because the piece before has already added the shared point. Three waypoints
      // at resolution 10 give 1 + 3 * 10 = 31 points.
      const Vector3 p0 = controls[i == 0 ? 0 : i - 1];
      const Vector3 p3 = controls[std::min(i + 2, last)];
      for (int k = 1; k <= _resolution; ++k)
        _points.push_back(CatmullRom(p0, controls[i], controls[i + 1], p3,
                                     static_cast<float>(k) / static_cast<float>(_resolution)));
    }
  }
  // `_lengths[i]` is the distance along the path up to `_points[i]`, so both lists have the same
  // size and PointAt can index them together.
  _lengths.assign(1, 0.0f);
  for (std::size_t i = 1; i < _points.size(); ++i)
    _lengths.push_back(_lengths.back() + Vector3::Distance(_points[i - 1], _points[i]));
}

Vector3 PathTween::PointAt(float fraction) const {
  if (_points.empty()) return {};
  const float total = Length();
  if (total <= 0) return _points.back();
  const float distance = std::clamp(fraction, 0.0f, 1.0f) * total;
  // Finds the first point at or beyond the distance. With lengths {0, 3, 7}, fraction 0.5 is
  // distance 3.5, which finds index 2, and t = 0.5 / 4 = 0.125 of that stretch. Going by distance
  // keeps the speed even when points are unevenly spaced.
  const auto it = std::lower_bound(_lengths.begin(), _lengths.end(), distance);
  if (it == _lengths.begin()) return _points.front();
  if (it == _lengths.end()) return _points.back();
  const std::size_t i = static_cast<std::size_t>(it - _lengths.begin());
  const float span = _lengths[i] - _lengths[i - 1];
  const float t = span > 0 ? (distance - _lengths[i - 1]) / span : 1.0f;
  return Vector3::Lerp(_points[i - 1], _points[i], t);
}

void PathTween::Apply(float eased, int increment, bool snapping) {
  Vector3 position = PointAt(eased);
  if (increment > 0 && !_points.empty())
    position += (_points.back() - _points.front()) * static_cast<float>(increment);
  _setter(snapping ? Rounded(position) : position);
}

// `relative` has no effect because a punch is already an offset from the start.
void PunchTween::Startup(bool relative) {
  (void)relative;
  if (_ready) return;
  _ready = true;
  _start = _getter();
}

void PunchTween::Apply(float eased, int increment, bool snapping) {
  (void)increment;
  const Vector3 value = Punched(_start, _punch, _vibrato, _elasticity, eased);
  _setter(snapping ? Rounded(value) : value);
}

void PunchRotationTween::Startup(bool relative) {
  (void)relative;
  if (_ready) return;
  _ready = true;
  _startRotation = _getter();
}

void PunchRotationTween::Apply(float eased, int increment, bool snapping) {
  (void)increment;
  // The swing is around zero and then applied about the object's own axes. At the end the angles
  // are zero again and the start rotation is restored. Snapping rounds the swing angles, not the
  // resulting rotation.
  const Vector3 angles = Punched(Vector3::Zero(), _punch, _vibrato, _elasticity, eased);
  _setter(_startRotation * Quaternion::Euler(snapping ? Rounded(angles) : angles));
}

}  // namespace makiru
