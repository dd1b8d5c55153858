#pragma once
// Turns the scene's ShapeRenderers into flat-shaded, projected triangles: shadows straight
// into the draw list (they lie under everything), solids into the depth-sorted set.

#include <vector>

#include "platform/render/DepthSortedTriangles.h"
#include "platform/render/SceneView.h"
#include "platform/render/ShapeMesh.h"

namespace makiru {

// The direction light comes from: above, a little left and in front, so that tops are
// brightest and sides facing the viewer stay readable.
inline const Vector3 kLightDirection = Vector3{-0.35f, 1.0f, -0.55f}.Normalized();

// Brightness of a face with world normal `normal` (unit length) under the scene's light.
float FaceBrightness(Vector3 normal);

// Kept by the renderer from frame to frame: the shapes' meshes and room for their corners.
class ShapePass {
 public:
  void Add(const std::vector<ShapeRenderer*>& shapes, const ViewProjector& view, DrawList& shadows,
           DepthSortedTriangles& world);

 private:
  ShapeMeshCache _meshes;
  std::vector<Vector3> _placed;
  std::vector<std::optional<ProjectedPoint>> _projected;
};

}  // namespace makiru
