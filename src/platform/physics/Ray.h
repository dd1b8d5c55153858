#pragma once
// A half-line in world space: an origin and a unit direction.
//
//   Ray ray(camera.Position(), {0, 0, 2});   // the direction is normalised: (0, 0, 1)
//   Vector3 p = ray.GetPoint(5);             // five units from the origin
//
// A zero direction stays zero; raycasts treat such a ray as hitting nothing.

#include "platform/Math.h"

namespace makiru {

class Ray {
 public:
  Ray() = default;
  Ray(Vector3 origin, Vector3 direction) : _origin(origin), _direction(direction.Normalized()) {}

  Vector3 Origin() const { return _origin; }
  Vector3 Direction() const { return _direction; }
  Vector3 GetPoint(float distance) const { return _origin + _direction * distance; }

 private:
  Vector3 _origin;
  Vector3 _direction = Vector3::Forward();
};

}  // namespace makiru
