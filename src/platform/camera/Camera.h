#pragma once
// A camera: the eye through which the world is drawn and through which screen points are
// turned into rays.
//
//   Camera& camera = object.AddComponent<Camera>();
//   camera.SetMain(true);
//   Ray ray = Camera::Main()->ScreenPointToRay(pointerPixels);
//
// Template data: {"type": "Camera", "main": true, "fieldOfView": 60, "nearClipPlane": 0.3,
// "farClipPlane": 1000, "orthographic": false, "orthographicSize": 5}.
//
// The camera sits at its object's world position and looks along its forward axis (+z) with
// +y up and +x to the right; scale does not apply. Screen points are in pixels of the
// engine's screen (ScreenWidth x ScreenHeight), x to the right and y up from the bottom-left
// corner. The aspect ratio is the screen's. The main camera is the active and enabled camera
// marked main that was enabled earliest; Main() finds it through the engine, nullptr if none.

#include "platform/Component.h"
#include "platform/camera/Matrix4x4.h"
#include "platform/physics/Ray.h"

namespace makiru {

enum class CameraProjection { Perspective, Orthographic };

class Camera : public Component {
 public:
  // The main camera of the current engine (Engine::Current().MainCamera()).
  static Camera* Main();

  bool IsMain() const { return _main; }
  void SetMain(bool main) { _main = main; }

  CameraProjection Projection() const { return _projection; }
  void SetProjection(CameraProjection projection) { _projection = projection; }
  // Vertical field of view in degrees (perspective).
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  // Half the vertical size of the view in world units (orthographic).
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float NearClipPlane() const { return _near; }
  void SetNearClipPlane(float distance) { _near = distance; }
  float FarClipPlane() const { return _far; }
  void SetFarClipPlane(float distance) { _far = distance; }

  // Screen width over height.
  float Aspect() const;

  // The ray from the near plane through a screen point, in world space.
  Ray ScreenPointToRay(Vector2 screenPixels) const;
  // x and y in screen pixels; z the distance in front of the camera along its forward axis
  // (negative behind it, where x and y are mirrored and meaningless).
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // World to camera space (x right, y up, z forward).
  Matrix4x4 ViewMatrix() const;
  // Camera space to clip space: x and y in [-1, 1] across the view, depth from 0 at the near
  // plane to 1 at the far plane after the divide by w.
  Matrix4x4 ProjectionMatrix() const;

  // Fields: "main", "fieldOfView", "nearClipPlane", "farClipPlane", "orthographic",
  // "orthographicSize".
  void Configure(const Json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The view-space point a screen point looks at, one unit in front for a perspective view.
  Vector3 ViewPointOf(Vector2 screenPixels) const;

  bool _main = false;
  CameraProjection _projection = CameraProjection::Perspective;
  float _fieldOfView = 60;
  float _orthographicSize = 5;
  float _near = 0.3f;
  float _far = 1000;
};

}  // namespace makiru
