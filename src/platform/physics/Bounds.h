#pragma once
// An axis-aligned box in world space, given by its centre and extents (half its size).
//
//   Bounds b = collider.GetBounds();
//   float x = Lerp(b.Min().x, b.Max().x, random01);   // a point inside, axis by axis

#include "platform/Math.h"

namespace makiru {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  static Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }

  Vector3 Size() const { return extents * 2.0f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }

  bool Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }

  // Touching boxes intersect.
  bool Intersects(const Bounds& o) const {
    return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
           std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
  }

  // The smallest box holding both.
  Bounds Encapsulate(const Bounds& o) const {
    const Vector3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
    return FromMinMax({std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)},
                      {std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)});
  }
};

}  // namespace makiru
