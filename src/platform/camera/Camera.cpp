/*
 * Converts between screen pixels, view space and world space, and builds the matrices that
 * describe the same view. ScreenPointToRay starts from the view-space point that ViewPointOf
 * computes, and WorldToScreenPoint runs the same mapping backwards. Both projections share the
 * pixel step and differ in how depth scales x and y. Enabling and disabling the component enters
 * it in the engine's camera registry and takes it out again.
 */
#include "platform/camera/Camera.h"

#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {

Camera* Camera::Main() {
  return Engine::Current().MainCamera();
}

float Camera::Aspect() const {
  const Engine& engine = GetEngine();
  return static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
}

Vector3 Camera::ViewPointOf(Vector2 screenPixels) const {
  const Engine& engine = GetEngine();
  // Maps pixels to -1..1 across the screen: on a width of 200, x = 150 gives 2 * 150 / 200 - 1 =
  // 0.5.
  const float x = 2 * screenPixels.x / static_cast<float>(engine.ScreenWidth()) - 1;
  const float y = 2 * screenPixels.y / static_cast<float>(engine.ScreenHeight()) - 1;
  if (_projection == CameraProjection::Orthographic)
    return {x * _orthographicSize * Aspect(), y * _orthographicSize, 0};
  // Half the view's height at depth 1; a field of view of 90 degrees gives tan(45) = 1.
  const float tanHalf = std::tan(_fieldOfView * 0.5f * kDeg2Rad);
  return {x * tanHalf * Aspect(), y * tanHalf, 1};
}

Ray Camera::ScreenPointToRay(Vector2 screenPixels) const {
  const Transform& t = GetTransform();
  const Quaternion rotation = t.Rotation();
  const Vector3 view = ViewPointOf(screenPixels);
  // Orthographic rays are parallel: the screen point shifts the origin on the near plane, and the
  // direction stays the forward axis.
  if (_projection == CameraProjection::Orthographic)
    return {t.Position() + rotation * (view + Vector3{0, 0, _near}), t.Forward()};
  // The view point has z = 1, so scaling it by the near distance puts the origin on the near
  // plane.
  return {t.Position() + rotation * (view * _near), rotation * view};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = GetTransform();
  const Vector3 local = t.Rotation().Inverse() * (world - t.Position());
  float x, y;
  if (_projection == CameraProjection::Orthographic) {
    x = local.x / (_orthographicSize * Aspect());
    y = local.y / _orthographicSize;
  } else {
    // A point in the camera's own plane has no projection; keep it finite.
    constexpr float kMinDepth = 1e-6f;
    // copysign keeps the side of the plane the point is on, so x and y don't flip sign for tiny
    // depths.
    const float depth =
        std::fabs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDeg2Rad);
    x = local.x / (depth * tanHalf * Aspect());
    y = local.y / (depth * tanHalf);
  }
  const Engine& engine = GetEngine();
  // Undoes the mapping in ViewPointOf: 0.5 on a width of 200 gives 1.5 * 0.5 * 200 = 150. The
  // returned z is the true depth, not the one clamped for the divide.
  return {(x + 1) * 0.5f * static_cast<float>(engine.ScreenWidth()),
          (y + 1) * 0.5f * static_cast<float>(engine.ScreenHeight()), local.z};
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Vector3 rows[3] = {t.Right(), t.Up(), t.Forward()};
  const Vector3 position = t.Position();
  Matrix4x4 view = Matrix4x4::Identity();
  for (int i = 0; i < 3; ++i) {
    view(i, 0) = rows[i].x;
    view(i, 1) = rows[i].y;
    view(i, 2) = rows[i].z;
    // Moves the camera to the origin along each axis: at z = 10 with no rotation the last row gets
    // -10, so a point at z = 10 has depth 0.
    view(i, 3) = -Vector3::Dot(rows[i], position);
  }
  return view;
}

Matrix4x4 Camera::ProjectionMatrix() const {
  Matrix4x4 p;
  const float depth = _far - _near;
  if (_projection == CameraProjection::Orthographic) {
    p(0, 0) = 1 / (_orthographicSize * Aspect());
    p(1, 1) = 1 / _orthographicSize;
    p(2, 2) = 1 / depth;
    // With the term above, depth is (z - near) / (far - near): 0 at the near plane, 1 at the far
    // one.
    p(2, 3) = -_near / depth;
    p(3, 3) = 1;
    return p;
  }
  const float focal = 1 / std::tan(_fieldOfView * 0.5f * kDeg2Rad);
  p(0, 0) = focal / Aspect();
  p(1, 1) = focal;
  p(2, 2) = _far / depth;
  // Depth before the divide is far * (z - near) / (far - near), which is 0 at the near plane and
  // far at the far plane; dividing by w = z = far then gives 1.
  p(2, 3) = -_near * _far / depth;
  // Copies view-space z into w, so the divide makes distant things smaller.
  p(3, 2) = 1;
  return p;
}

void Camera::Configure(const Json& fields) {
  // Each absent field keeps its current value, so partial data changes only what it names.
  _main = fields.value("main", _main);
  _fieldOfView = fields.value("fieldOfView", _fieldOfView);
  _near = fields.value("nearClipPlane", _near);
  _far = fields.value("farClipPlane", _far);
  _orthographicSize = fields.value("orthographicSize", _orthographicSize);
  if (fields.contains("orthographic"))
    _projection = fields["orthographic"].get<bool>() ? CameraProjection::Orthographic
                                                     : CameraProjection::Perspective;
}

void Camera::OnEnable() {
  GetEngine().Cameras().Add(*this);
}

void Camera::OnDisable() {
  GetEngine().Cameras().Remove(*this);
}

}  // namespace makiru
