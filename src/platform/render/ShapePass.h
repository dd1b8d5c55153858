#pragma once
// Turns the scene's ShapeRenderers into flat-shaded, projected triangles: shadows straight
// into the draw list (they lie under everything), solids into the depth-sorted set.

#include <array>
#include <cstdint>
#include <unordered_map>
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

// Kept by the renderer from frame to frame: the shapes' meshes, and each shape's projected
// triangles and shadow, which a later frame reuses while everything they were made from (the
// view, the shape's pose, size, colour and settings) is the same to the last bit. So a still
// board costs a copy per frame; only what moves is projected again.
class ShapePass {
 public:
  void Add(const std::vector<ShapeRenderer*>& shapes, const ViewProjector& view, DrawList& shadows,
           DepthSortedTriangles& world);

 private:
  struct Face {
    Vector2 a, b, c;
    Color color;
    float depth;
  };
  // The bits of everything a shape's triangles are made from.
  using Inputs = std::array<std::uint32_t, 25>;
  struct Projected {
    Inputs inputs{};
    std::vector<Face> faces;
    // The shadow's nested outlines, one after another, and where each ends.
    std::vector<Vector2> shadowPoints;
    std::vector<std::size_t> shadowEnds;
    Color shadowColor;
    std::uint64_t frame = 0;
  };

  void Project(const ShapeRenderer& shape, const ViewProjector& view, Projected& out);

  ShapeMeshCache _meshes;
  std::vector<Vector3> _placed;
  std::vector<std::optional<ProjectedPoint>> _corners;
  std::unordered_map<const ShapeRenderer*, Projected> _shapes;
  std::array<std::uint32_t, 14> _viewBits{};
  std::uint64_t _frame = 0;
};

}  // namespace makiru
