/*
 * Generates the primitive shapes as loose triangles, then numbers their distinct corners.
 * Unindexed picks the generator for a shape, Indexed adds the corner and face lists, and
 * ShapeMeshCache keeps each result for later calls. Winding is not uniform across a mesh, so
 * whoever uses it has to orient the normals.
 */
#include "platform/render/ShapeMesh.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

namespace makiru {
namespace {

// Passing i equal to segments closes the circle, so callers can ask for i + 1 without wrapping.
Vector3 Ring(int i, int segments, float y, float radius = 0.5f) {
  const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// The corners must follow the outline in order, as the quad is split along a to c; any other order
// would make the halves overlap.
void AddQuad(std::vector<MeshTriangle>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  out.push_back({a, b, c});
  out.push_back({a, c, d});
}

ShapeMesh Box() {
  ShapeMesh mesh;
  const float h = 0.5f;
  auto& t = mesh.triangles;
  AddQuad(t, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h});
  AddQuad(t, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
  AddQuad(t, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
  AddQuad(t, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});
  AddQuad(t, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  AddQuad(t, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});
  return mesh;
}

// A top radius of zero makes a cone: the side quad shrinks to one triangle and the top cap is left
// out. With 12 segments a cylinder has 48 triangles, a cone 24.
ShapeMesh Cylinder(int segments, float topRadius) {
  ShapeMesh mesh;
  auto& t = mesh.triangles;
  const Vector3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
  for (int i = 0; i < segments; ++i) {
    const Vector3 b0 = Ring(i, segments, -0.5f), b1 = Ring(i + 1, segments, -0.5f);
    const Vector3 t0 = Ring(i, segments, 0.5f, topRadius);
    const Vector3 t1 = Ring(i + 1, segments, 0.5f, topRadius);
    t.push_back({bottom, b0, b1});
    if (topRadius > 0) {
      AddQuad(t, b0, b1, t1, t0);
      t.push_back({top, t0, t1});
    } else {
      t.push_back({b0, b1, top});
    }
  }
  return mesh;
}

ShapeMesh Sphere(int segments) {
  ShapeMesh mesh;
  // Three segments would give a single ring, which has no width between the poles, so two is the
  // least.
  const int rings = std::max(2, segments / 2);
  auto point = [&](int ring, int i) {
    const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float y = 0.5f * std::cos(polar);
    return Ring(i, segments, y, 0.5f * std::sin(polar));
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i < segments; ++i) {
      const Vector3 a = point(ring, i), b = point(ring, i + 1);
      const Vector3 c = point(ring + 1, i + 1), d = point(ring + 1, i);
      // At each pole one edge of the quad shrinks to a point, so only the half with an area is
      // kept. Twelve segments and 6 rings make 120 triangles.
      if (ring > 0) mesh.triangles.push_back({a, b, c});
      if (ring < rings - 1) mesh.triangles.push_back({a, c, d});
    }
  return mesh;
}

ShapeMesh Flat(Shape shape, int segments) {
  ShapeMesh mesh;
  mesh.twoSided = true;
  if (shape == Shape::Quad) {
    AddQuad(mesh.triangles, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f});
    return mesh;
  }
  for (int i = 0; i < segments; ++i)
    mesh.triangles.push_back({Vector3::Zero(), Ring(i, segments, 0), Ring(i + 1, segments, 0)});
  return mesh;
}

// Fills corners and faces beside the triangles, in the same order. A box has 36 triangle corners
// but only 8 distinct ones.
ShapeMesh Indexed(ShapeMesh mesh) {
  // Keyed by the bits, so that only corners equal to the last bit share a number.
  std::map<std::array<std::uint32_t, 3>, int> numbers;
  for (const MeshTriangle& triangle : mesh.triangles) {
    std::array<int, 3> face{};
    for (int i = 0; i < 3; ++i) {
      const Vector3 p = triangle[i];
      // The size passed here is the index the corner will get if it is new; a known corner keeps
      // its first number.
      const auto [at, added] =
          numbers.try_emplace({std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y),
                               std::bit_cast<std::uint32_t>(p.z)},
                              static_cast<int>(mesh.corners.size()));
      if (added) mesh.corners.push_back(p);
      face[i] = at->second;
    }
    mesh.faces.push_back(face);
  }
  return mesh;
}

ShapeMesh Unindexed(Shape shape, int segments) {
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Cylinder:
      return Cylinder(segments, 0.5f);
    case Shape::Cone:
      return Cylinder(segments, 0);
    case Shape::Sphere:
      return Sphere(segments);
    case Shape::Quad:
    case Shape::Disc:
      return Flat(shape, segments);
  }
  // Reached only by a value outside the enumeration, which is given a box.
  return Box();
}

}  // namespace

ShapeMesh BuildShapeMesh(Shape shape, int segments) {
  // Fewer than three segments cannot enclose an area.
  return Indexed(Unindexed(shape, std::max(3, segments)));
}

const ShapeMesh& ShapeMeshCache::Get(Shape shape, int segments) {
  // The key holds the count as asked for, before it is raised to three, so 1 and 3 are stored
  // separately.
  const auto key = std::make_pair(shape, segments);
  auto it = _meshes.find(key);
  // Later insertions into a std::map do not move its entries, so references handed out earlier
  // stay valid as long as the cache lives.
  if (it == _meshes.end()) it = _meshes.emplace(key, BuildShapeMesh(shape, segments)).first;
  return it->second;
}

}  // namespace makiru
