#pragma once
// The motion of a rigid body between two poses, sampled as a constant screw: a rotation at a
// steady rate about one fixed axis combined with a steady slide along that axis.
//
//   PoseMotion motion(previous, current);
//   Pose halfway = motion.At(0.5f);
//
// Objects in the scene turn about a pivot that is usually not their own origin (a blade is
// the child of a turning set). Lerping the position would cut the chord of that arc and miss
// what lies on it; the screw follows the arc exactly, and reduces to a lerp of the position
// for a pure translation and to a slerp of the rotation in place for a pure rotation. Scale
// is lerped.

#include "platform/physics/Pose.h"

namespace makiru {

class PoseMotion {
 public:
  PoseMotion(const Pose& from, const Pose& to);

  // s runs from 0 (the first pose) to 1 (the second).
  Pose At(float s) const;

  // The angle turned over the whole motion, in degrees, in [0, 180].
  float AngleDegrees() const { return _angle * kRad2Deg; }

  // An upper bound of the path length of any point within `reach` of `point` (a point moving
  // with the body, given at the first pose).
  float Travel(Vector3 point, float reach) const;

 private:
  Pose _from;
  Pose _to;
  Vector3 _axis;        // unit axis of the turn
  float _angle = 0;     // radians
  Vector3 _pivot;       // a point on the axis
  Vector3 _slide;       // translation along the axis
  bool _turns = false;  // false: the motion is a translation, sampled by lerp
};

}  // namespace makiru
