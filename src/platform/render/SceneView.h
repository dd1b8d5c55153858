#pragma once
// The eye through which the renderer draws the world: a pose, a lens and the target's size in
// pixels, with the projection from world points to pixels of the target.
//
//   SceneView view = SceneView::Looking({0, 10, -10}, {0, 0, 0}, 1125, 2436);
//   if (auto p = view.Project({0, 0, 0})) DrawAt(p->pixel, p->depth);
//
// The view looks along its forward axis (+z of its rotation) with +y up, as cameras do.
// Projected pixels have their origin at the top-left corner of the target and y down, which is
// how a drawing backend paints; depth is the distance in front of the eye along its axis.

#include <optional>

#include "platform/Math.h"

namespace makiru {

struct ProjectedPoint {
  Vector2 pixel;
  float depth = 0;
};

struct SceneView {
  Vector3 position;
  Quaternion rotation;
  bool orthographic = false;
  float fieldOfView = 60;  // vertical, degrees
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  int width = 1125;
  int height = 2436;

  // A perspective view at `eye` turned towards `target`, with +y as up.
  static SceneView Looking(Vector3 eye, Vector3 target, int width, int height);

  Vector3 ToViewSpace(Vector3 world) const;
  // Nothing for points nearer than the near plane (or behind the eye).
  std::optional<ProjectedPoint> Project(Vector3 world) const;
  // Pixels covered by one world unit at a depth, across the view.
  float PixelsPerUnit(float depth) const;
};

// A view ready to project many points: what they all share (the inverse rotation, the focal
// length, the middle of the target) worked out once. It gives the same pixels as the view's
// own Project, bit for bit; a frame makes one and projects every corner through it.
//
//   const ViewProjector eye(view);
//   for (Vector3 p : corners) if (auto at = eye.Project(p)) ...
class ViewProjector {
 public:
  explicit ViewProjector(const SceneView& view);

  const SceneView& View() const { return _view; }
  Vector3 ToViewSpace(Vector3 world) const { return _inverse * (world - _view.position); }
  std::optional<ProjectedPoint> Project(Vector3 world) const {
    const Vector3 v = ToViewSpace(world);
    if (v.z < _view.nearClip) return std::nullopt;
    const float scale = PixelsPerUnit(v.z);
    return ProjectedPoint{{_middleX + v.x * scale, _middleY - v.y * scale}, v.z};
  }
  float PixelsPerUnit(float depth) const {
    if (_view.orthographic) return _orthographicScale;
    return depth > 0 ? _halfHeight * _focal / depth : 0;
  }

 private:
  SceneView _view;
  Quaternion _inverse;
  float _halfHeight = 0;
  float _focal = 0;
  float _orthographicScale = 0;
  float _middleX = 0;
  float _middleY = 0;
};

// The rotation that turns +z towards `forward`, keeping +y as close to `up` as it can.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

}  // namespace makiru
