#include "platform/render/ShapePass.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"

namespace makiru {
namespace {

// Where the shape's local points land in the world: the object's pose without walking the
// hierarchy for every vertex.
struct Placement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  Vector3 size;
  Vector3 center;
  Vector3 operator()(Vector3 unit) const {
    return position + rotation * Vector3::Scale(scale, center + Vector3::Scale(size, unit));
  }
};

Color Shaded(Color color, float brightness) {
  return {color.r * brightness, color.g * brightness, color.b * brightness, color.a};
}

void AddShadow(const ShapeRenderer& shape, const Placement& place, const ViewProjector& view,
               DrawList& shadows) {
  const bool round = shape.Shape() != Shape::Box && shape.Shape() != Shape::Quad;
  const int steps = round ? 28 : 4;
  const float baseY = shape.Shape() == Shape::Quad || shape.Shape() == Shape::Disc ? 0 : -0.5f;
  // Nested footprints, each a little smaller, add up to a shadow that is darkest in the middle.
  for (const float spread : {1.18f, 1.06f, 0.94f}) {
    std::vector<Vector2> outline;
    for (int i = 0; i < steps; ++i) {
      const float a = 2 * kPi * (static_cast<float>(i) + (round ? 0 : 0.5f)) / steps;
      const float reach = round ? 0.5f : 0.70710678f;
      const Vector3 unit{std::cos(a) * reach * spread, baseY, std::sin(a) * reach * spread};
      const auto p = view.Project(place(unit) + Vector3{0.04f, 0, -0.04f});
      if (!p) return;
      outline.push_back(p->pixel);
    }
    shadows.AddConvexPolygon(outline, {0.05f, 0.05f, 0.12f, 0.11f * shape.Color().a});
  }
}

}  // namespace

float FaceBrightness(Vector3 normal) {
  const float direct = std::max(0.0f, Vector3::Dot(normal, kLightDirection));
  const float sky = std::max(0.0f, normal.y);
  return std::min(1.0f, 0.52f + 0.38f * direct + 0.12f * sky);
}

void ShapePass::Add(const std::vector<ShapeRenderer*>& shapes, const ViewProjector& view,
                    DrawList& shadows, DepthSortedTriangles& world) {
  const Vector3 viewForward = view.View().rotation * Vector3::Forward();
  for (const ShapeRenderer* shape : shapes) {
    if (!shape->IsActiveAndEnabled() || shape->Color().a <= 0) continue;
    const Transform& t = shape->GetTransform();
    const Placement place{t.Position(), t.Rotation(), t.LossyScale(), shape->Size(),
                          shape->Center()};
    if (shape->CastsShadow()) AddShadow(*shape, place, view, shadows);

    const ShapeMesh& mesh = _meshes.Get(shape->Shape(), shape->Segments());
    const Vector3 middle = place(Vector3::Zero());
    // Every corner placed and projected once; the triangles share them.
    _placed.clear();
    _projected.clear();
    for (const Vector3& corner : mesh.corners) {
      _placed.push_back(place(corner));
      _projected.push_back(view.Project(_placed.back()));
    }
    for (const auto& [ia, ib, ic] : mesh.faces) {
      const Vector3 a = _placed[ia], b = _placed[ib], c = _placed[ic];
      Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
      if (normal == Vector3::Zero()) continue;
      const Vector3 centroid = (a + b + c) / 3.0f;
      const Vector3 toEye =
          view.View().orthographic ? -viewForward : view.View().position - centroid;
      if (mesh.twoSided) {
        if (Vector3::Dot(normal, toEye) < 0) normal = -normal;
      } else {
        // The solids are convex: outward is away from their middle, whatever the winding.
        if (Vector3::Dot(normal, centroid - middle) < 0) normal = -normal;
        if (Vector3::Dot(normal, toEye) <= 0) continue;
      }
      const auto &pa = _projected[ia], &pb = _projected[ib], &pc = _projected[ic];
      if (!pa || !pb || !pc) continue;
      const Color color =
          shape->Unlit() ? shape->Color() : Shaded(shape->Color(), FaceBrightness(normal));
      const float depth = (pa->depth + pb->depth + pc->depth) / 3.0f - shape->DepthBias();
      world.Add(pa->pixel, pb->pixel, pc->pixel, color, depth);
    }
  }
}

}  // namespace makiru
