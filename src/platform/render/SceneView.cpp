#include "platform/render/SceneView.h"

#include <cmath>

namespace makiru {

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r == Vector3::Zero()) r = Vector3::Right();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f, turned into a quaternion.
  const float trace = r.x + u.y + f.z;
  Quaternion q;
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

Vector3 SceneView::ToViewSpace(Vector3 world) const {
  return rotation.Inverse() * (world - position);
}

float SceneView::PixelsPerUnit(float depth) const {
  const float halfHeight = static_cast<float>(height) * 0.5f;
  if (orthographic) return orthographicSize > 0 ? halfHeight / orthographicSize : 0;
  const float focal = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
  return depth > 0 ? halfHeight * focal / depth : 0;
}

std::optional<ProjectedPoint> SceneView::Project(Vector3 world) const {
  const Vector3 v = ToViewSpace(world);
  if (v.z < nearClip) return std::nullopt;
  const float scale = PixelsPerUnit(v.z);
  return ProjectedPoint{{static_cast<float>(width) * 0.5f + v.x * scale,
                         static_cast<float>(height) * 0.5f - v.y * scale},
                        v.z};
}

}  // namespace makiru
