/*
 * Tests two placed shapes for a shared point, picking one routine for their pair of kinds. Tests
 * with a sphere compare squared distances, which needs no root; two boxes are apart as soon as one
 * axis separates them.
 */
#include "platform/physics/Overlap.h"

namespace makiru {
namespace {

float Component(Vector3 v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Most pairs a sweep samples are far apart; their bounding spheres settle it cheaply.
  const Vector3 between = b.center - a.center;
  const float reach = a.BoundingRadius() + b.BoundingRadius();
  if (Vector3::Dot(between, between) > reach * reach) return false;
  // Rotation of b in a's frame. The epsilon keeps near-parallel edge pairs, whose cross
  // product is almost zero, from declaring a false separation.
  constexpr float kParallelEpsilon = 1e-6f;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Each entry is the cosine between an axis of a and one of b, which relies on unit-length
      // axes.
      r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallelEpsilon;
    }
  const Vector3 d = b.center - a.center;
  const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]),
                      Vector3::Dot(d, a.axes[2])};
  const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

  for (int i = 0; i < 3; ++i) {
    // The reach of b along a's axis i. For aligned boxes of half-widths 1 and 0.5, a centre
    // distance of 1.6 separates them.
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    // The centre offset is in a's frame; r projects it onto b's axis j.
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  // The nine axes a_i x b_j.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is at right angles to a_i and b_j, so those two extents drop out. It needs no
      // normalising because distance and reach carry the same factor.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool SphereBox(const WorldShape& sphere, const WorldShape& box) {
  const Vector3 local = box.ToLocal(sphere.center);
  float distanceSquared = 0;
  for (int i = 0; i < 3; ++i) {
    const float v = Component(local, i);
    const float e = Component(box.halfExtents, i);
    // An axis on which the centre lies within the box adds 0. With half extents of 1, a centre at
    // (4, 5, 0) gives 9 + 16 = 25, so a radius of 5 just touches.
    const float outside = std::max(std::fabs(v) - e, 0.0f);
    distanceSquared += outside * outside;
  }
  return distanceSquared <= sphere.radius * sphere.radius;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
  const Vector3 d = a.center - b.center;
  const float reach = a.radius + b.radius;
  return Vector3::Dot(d, d) <= reach * reach;
}

}  // namespace

bool Overlaps(const WorldShape& a, const WorldShape& b) {
  const bool aSphere = a.shape == ColliderShape::Sphere;
  const bool bSphere = b.shape == ColliderShape::Sphere;
  if (aSphere && bSphere) return SphereSphere(a, b);
  if (aSphere) return SphereBox(a, b);
  if (bSphere) return SphereBox(b, a);
  return BoxBox(a, b);
}

}  // namespace makiru
