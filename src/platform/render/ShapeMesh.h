#pragma once
// The triangles of the primitive shapes, in a unit space: each shape fills the box from
// -0.5 to 0.5 on every axis (flat shapes lie at y = 0), ready to be scaled to a
// ShapeRenderer's size. Built once per shape and number of segments and kept in a cache owned
// by the renderer.

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/render/ShapeRenderer.h"

namespace makiru {

using MeshTriangle = std::array<Vector3, 3>;

struct ShapeMesh {
  std::vector<MeshTriangle> triangles;
  // Flat shapes are seen from both sides; closed ones only from outside.
  bool twoSided = false;
  // The same triangles as numbers into the distinct corners, so that a shape's renderer places
  // and projects every corner once, however many triangles share it.
  std::vector<Vector3> corners;
  std::vector<std::array<int, 3>> faces;
};

ShapeMesh BuildShapeMesh(Shape shape, int segments);

class ShapeMeshCache {
 public:
  const ShapeMesh& Get(Shape shape, int segments);

 private:
  std::map<std::pair<Shape, int>, ShapeMesh> _meshes;
};

}  // namespace makiru
