/*
 * Builds views and the numbers needed to project through them. LookRotation supplies the pose for
 * Looking, while the ViewProjector constructor works out the lens and target values once.
 * SceneView's own projection methods each make a temporary projector, so both ways share one set
 * of formulas; for many points, keep a projector instead.
 */
#include "platform/render/SceneView.h"

#include <cmath>

namespace makiru {

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // When forward is parallel to up there is no sideways direction to derive, so +x is taken.
  // Looking straight down then gives +z as the top of the view.
  if (r == Vector3::Zero()) r = Vector3::Right();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f, turned into a quaternion.
  const float trace = r.x + u.y + f.z;
  Quaternion q;
  // Each branch divides by four times the component it takes from the root, chosen to be large so
  // that the division stays stable. No rotation has trace 3, hence s = 4 and w = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q;
}

SceneView SceneView::Looking(Vector3 eye, Vector3 target, int width, int height) {
  SceneView view;
  view.position = eye;
  view.rotation = LookRotation(target - eye);
  view.width = width;
  view.height = height;
  return view;
}

// The orthographic scale reads _halfHeight, so that member must stay declared before it. A height
// of 2436 and a size of 5 give 1218 / 5 = 243.6 pixels per unit.
ViewProjector::ViewProjector(const SceneView& view)
    : _view(view),
      _inverse(view.rotation.Inverse()),
      _halfHeight(static_cast<float>(view.height) * 0.5f),
      _focal(1.0f / std::tan(view.fieldOfView * kDeg2Rad * 0.5f)),
      _orthographicScale(view.orthographicSize > 0 ? _halfHeight / view.orthographicSize : 0),
      _middleX(static_cast<float>(view.width) * 0.5f),
      _middleY(static_cast<float>(view.height) * 0.5f) {}

Vector3 SceneView::ToViewSpace(Vector3 world) const {
  return ViewProjector(*this).ToViewSpace(world);
}

float SceneView::PixelsPerUnit(float depth) const {
  return ViewProjector(*this).PixelsPerUnit(depth);
}

std::optional<ProjectedPoint> SceneView::Project(Vector3 world) const {
  return ViewProjector(*this).Project(world);
}

}  // namespace makiru
