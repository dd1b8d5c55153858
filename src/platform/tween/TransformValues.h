#pragma once
// The kinds of tween value that move things in space: rotations, jumps, paths and punches.
// They are created by the functions of TransformTweens.h but work on any getter and setter.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/TweenValue.h"

namespace makiru {

// How a rotation tween gets from its start to its end.
enum class RotateMode {
  Fast,           // to the end angles the short way round (each axis by at most 180°)
  FastBeyond360,  // from the start angles to the end angles exactly as given, whole turns too
  WorldAxisAdd,   // adds the angles about the axes of the space written (world, or parent)
  LocalAxisAdd,   // adds the angles about the object's own axes
};

// Euler angles (degrees) tweened into a rotation.
class RotationTween final : public TweenValue {
 public:
  RotationTween(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                Vector3 endEuler, RotateMode mode)
      : _setter(std::move(setter)), _mode(mode), _end(endEuler), _getter(std::move(getter)) {}

  void Startup(bool relative) override;
  void Apply(float eased, int increment, bool snapping) override;
  bool StartFromEnd(bool relative) override;
  bool StartFrom(const void* value, const std::type_info& type) override;

 private:
  bool Additive() const {
    return _mode == RotateMode::WorldAxisAdd || _mode == RotateMode::LocalAxisAdd;
  }
  void Fix(Vector3 fromEuler, Vector3 toEuler, bool shortest);

  // What Apply reads comes first, next to the object's start (in every value kind here).
  std::function<void(Quaternion)> _setter;
  Quaternion _startRotation;  // additive modes
  RotateMode _mode;
  Vector3 _end;
  Vector3 _start;  // Euler modes
  Vector3 _change;
  bool _ready = false;
  std::function<Quaternion()> _getter;
};

// A parabolic jump (or several) to a point: the position moves straight to the end while
// the height rises and falls `jumps` times, each arc `power` high above that line.
class JumpTween final : public TweenValue {
 public:
  JumpTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
            float power, int jumps)
      : _setter(std::move(setter)),
        _end(end),
        _power(power),
        _jumps(std::max(1, jumps)),
        _getter(std::move(getter)) {}

  void Startup(bool relative) override;
  void Apply(float eased, int increment, bool snapping) override;

 private:
  std::function<void(Vector3)> _setter;
  Vector3 _start;
  Vector3 _end;
  float _power;
  int _jumps;
  bool _ready = false;
  std::function<Vector3()> _getter;
};

enum class PathType {
  Linear,      // straight lines between the points
  CatmullRom,  // a smooth curve through the points
};

// A walk along points at a constant speed. The path starts where the target is when the
// tween starts, then passes every waypoint; a curve is measured in `resolution` pieces per
// stretch between two points.
class PathTween final : public TweenValue {
 public:
  PathTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
            std::vector<Vector3> waypoints, PathType type, int resolution)
      : _setter(std::move(setter)),
        _waypoints(std::move(waypoints)),
        _type(type),
        _resolution(std::max(1, resolution)),
        _getter(std::move(getter)) {}

  void Startup(bool relative) override;
  void Apply(float eased, int increment, bool snapping) override;

  // The point at `fraction` (0 to 1) of the path's length; the path must have started.
  Vector3 PointAt(float fraction) const;
  float Length() const { return _lengths.empty() ? 0 : _lengths.back(); }

 private:
  std::function<void(Vector3)> _setter;
  std::vector<Vector3> _points;  // the sampled path
  std::vector<float> _lengths;   // distance along the path at each sampled point
  std::vector<Vector3> _waypoints;
  PathType _type;
  int _resolution;
  bool _ready = false;
  std::function<Vector3()> _getter;
};

// A punch: the value is knocked by `punch`, swings back and forth `vibrato` times with a
// shrinking amplitude and comes to rest where it started. `elasticity` (0 to 1) is how far
// each swing goes past the start, relative to the swing towards the punch.
class PunchTween final : public TweenValue {
 public:
  PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
             int vibrato, float elasticity)
      : _setter(std::move(setter)),
        _punch(punch),
        _vibrato(std::max(1, vibrato)),
        _elasticity(std::clamp(elasticity, 0.0f, 1.0f)),
        _getter(std::move(getter)) {}

  void Startup(bool relative) override;
  void Apply(float eased, int increment, bool snapping) override;

 private:
  std::function<void(Vector3)> _setter;
  Vector3 _start;
  Vector3 _punch;
  int _vibrato;
  float _elasticity;
  bool _ready = false;
  std::function<Vector3()> _getter;
};

// A punch of a rotation: Euler angles (degrees) knocked by `punch` and swinging back as a
// PunchTween swings, turned on top of the rotation the target had when the punch started.
class PunchRotationTween final : public TweenValue {
 public:
  PunchRotationTween(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                     Vector3 punch, int vibrato, float elasticity)
      : _setter(std::move(setter)),
        _punch(punch),
        _vibrato(std::max(1, vibrato)),
        _elasticity(std::clamp(elasticity, 0.0f, 1.0f)),
        _getter(std::move(getter)) {}

  void Startup(bool relative) override;
  void Apply(float eased, int increment, bool snapping) override;

 private:
  std::function<void(Quaternion)> _setter;
  Quaternion _startRotation;
  Vector3 _punch;
  int _vibrato;
  float _elasticity;
  bool _ready = false;
  std::function<Quaternion()> _getter;
};

}  // namespace makiru
