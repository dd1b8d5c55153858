/*
 * Projects shapes into screen triangles and shadow outlines, and replays the stored result while
 * nothing it depends on has changed. Add compares the bits of the view and of each shape with
 * those of the last projection, and calls Project only on a difference. It then copies the stored
 * shadows and faces to their two destinations. Entries that were not used in the current frame are
 * dropped at the end.
 */
#include "platform/render/ShapePass.h"

#include <algorithm>
#include <bit>
#include <cassert>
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
  // Size and centre apply first, then the object's scale, rotation and position. On one axis, unit
  // 0.5 with size 2, centre 1 and scale 3 lands at (1 + 1) * 3 = 6 before rotation.
  Vector3 operator()(Vector3 unit) const {
    return position + rotation * Vector3::Scale(scale, center + Vector3::Scale(size, unit));
  }
};

Color Shaded(Color color, float brightness) {
  return {color.r * brightness, color.g * brightness, color.b * brightness, color.a};
}

// The words of a list of floats and small numbers, bit for bit.
template <std::size_t N>
class Bits {
 public:
  // Comparing bits rather than values lets a NaN match itself and tells 0 from -0, so a difference
  // can at worst cause an extra projection.
  Bits& operator<<(float v) { return Put(std::bit_cast<std::uint32_t>(v)); }
  Bits& operator<<(Vector3 v) { return *this << v.x << v.y << v.z; }
  Bits& operator<<(Quaternion q) { return *this << q.x << q.y << q.z << q.w; }
  Bits& operator<<(Color c) { return *this << c.r << c.g << c.b << c.a; }
  Bits& operator<<(int v) { return Put(static_cast<std::uint32_t>(v)); }
  const std::array<std::uint32_t, N>& Words() const { return _words; }

 private:
  Bits& Put(std::uint32_t word) {
    assert(_next < N && "more words than the Bits were made for");
    _words[_next++] = word;
    return *this;
  }

  std::array<std::uint32_t, N> _words{};
  std::size_t _next = 0;
};

}  // namespace

// The 0.52 is the floor for faces turned away from both light and sky. A face pointing straight up
// gets about 0.52 + 0.32 + 0.12 = 0.96.
float FaceBrightness(Vector3 normal) {
  const float direct = std::max(0.0f, Vector3::Dot(normal, kLightDirection));
  const float sky = std::max(0.0f, normal.y);
  return std::min(1.0f, 0.52f + 0.38f * direct + 0.12f * sky);
}

void ShapePass::Add(const std::vector<ShapeRenderer*>& shapes, const ViewProjector& view,
                    DrawList& shadows, DepthSortedTriangles& world) {
  const SceneView& v = view.View();
  Bits<14> viewBits;
  viewBits << v.position << v.rotation << static_cast<int>(v.orthographic) << v.fieldOfView
           << v.orthographicSize << v.nearClip << v.farClip << v.width << v.height;
  // Every stored projection depends on the view, so one changed bit discards them all.
  if (viewBits.Words() != _viewBits) {
    _shapes.clear();
    _viewBits = viewBits.Words();
  }
  ++_frame;
  for (const ShapeRenderer* shape : shapes) {
    // A skipped shape does not get the current frame number, so its stored projection is erased
    // below and made anew when it shows again.
    if (!shape->IsActiveAndEnabled() || shape->Color().a <= 0) continue;
    const Transform& t = shape->GetTransform();
    // Whatever Project reads from the shape has to be listed here, or a change to it would leave
    // old triangles on screen. The count must match Inputs: 16 words of pose and dimensions, 4 of
    // colour, 5 of settings.
    Bits<25> inputs;
    inputs << t.Position() << t.Rotation() << t.LossyScale() << shape->Size() << shape->Center()
           << shape->Color() << shape->DepthBias() << static_cast<int>(shape->Shape())
           << shape->Segments() << static_cast<int>(shape->Unlit())
           << static_cast<int>(shape->CastsShadow());
    // A new shape at the address of a destroyed one is told apart by its inputs, or is made
    // from the same ones and has the same triangles.
    auto [at, added] = _shapes.try_emplace(shape);
    Projected& projected = at->second;
    if (added || projected.inputs != inputs.Words()) {
      projected.inputs = inputs.Words();
      Project(*shape, view, projected);
    }
    projected.frame = _frame;
    std::size_t begin = 0;
    // Ends are running totals: a round shape with all three outlines has 28, 56 and 84.
    for (const std::size_t end : projected.shadowEnds) {
      shadows.AddConvexPolygon(projected.shadowPoints.data() + begin, end - begin,
                               projected.shadowColor);
      begin = end;
    }
    for (const Face& f : projected.faces) world.Add(f.a, f.b, f.c, f.color, f.depth);
  }
  // Sweeps out shapes that were destroyed, hidden or not passed in. The stored pointers serve only
  // as keys and are not followed.
  std::erase_if(_shapes, [&](const auto& entry) { return entry.second.frame != _frame; });
}

void ShapePass::Project(const ShapeRenderer& shape, const ViewProjector& view, Projected& out) {
  const Transform& t = shape.GetTransform();
  const Placement place{t.Position(), t.Rotation(), t.LossyScale(), shape.Size(), shape.Center()};
  // The entry may hold an earlier projection, and everything below appends.
  out.faces.clear();
  out.shadowPoints.clear();
  out.shadowEnds.clear();
  if (shape.CastsShadow()) {
    const bool round = shape.Shape() != Shape::Box && shape.Shape() != Shape::Quad;
    const int steps = round ? 28 : 4;
    // Flat shapes lie at y = 0 in unit space; the others stand on the bottom of the unit box.
    const float baseY = shape.Shape() == Shape::Quad || shape.Shape() == Shape::Disc ? 0 : -0.5f;
    out.shadowColor = {0.05f, 0.05f, 0.12f, 0.11f * shape.Color().a};
    // Nested footprints, each a little smaller, add up to a shadow that is darkest in the
    // middle; an outline with a point behind the eye ends the shadow there.
    bool whole = true;
    for (const float spread : {1.18f, 1.06f, 0.94f}) {
      const std::size_t begin = out.shadowPoints.size();
      for (int i = 0; i < steps && whole; ++i) {
        // The half step turns the four points onto a square's corners: at 45 degrees a reach of
        // 0.7071 gives 0.5 on both axes, before the spread.
        const float a = 2 * kPi * (static_cast<float>(i) + (round ? 0 : 0.5f)) / steps;
        const float reach = round ? 0.5f : 0.70710678f;
        const Vector3 unit{std::cos(a) * reach * spread, baseY, std::sin(a) * reach * spread};
        // The shift is added after placing, so it stays the same in world units whatever the
        // shape's scale or rotation.
        const auto p = view.Project(place(unit) + Vector3{0.04f, 0, -0.04f});
        if (p)
          out.shadowPoints.push_back(p->pixel);
        else
          whole = false;
      }
      if (!whole) {
        // Removes the points of the unfinished outline, so that shadowEnds still accounts for
        // every stored point.
        out.shadowPoints.resize(begin);
        break;
      }
      out.shadowEnds.push_back(out.shadowPoints.size());
    }
  }

  const Vector3 viewForward = view.View().rotation * Vector3::Forward();
  const ShapeMesh& mesh = _meshes.Get(shape.Shape(), shape.Segments());
  // Includes the shape's centre offset, so it is the middle of the solid and not the object's
  // position.
  const Vector3 middle = place(Vector3::Zero());
  // Every corner placed and projected once; the triangles share them.
  _placed.clear();
  _corners.clear();
  for (const Vector3& corner : mesh.corners) {
    _placed.push_back(place(corner));
    // A corner that cannot be projected still takes its place as an empty entry, since the faces
    // index both lists by corner number.
    _corners.push_back(view.Project(_placed.back()));
  }
  for (const auto& [ia, ib, ic] : mesh.faces) {
    const Vector3 a = _placed[ia], b = _placed[ib], c = _placed[ic];
    Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
    // A triangle without area, as when a size is zero on one axis, has no direction to shade or
    // cull by.
    if (normal == Vector3::Zero()) continue;
    const Vector3 centroid = (a + b + c) / 3.0f;
    // Orthographic rays are parallel, so one direction serves all faces; in perspective it differs
    // from face to face.
    const Vector3 toEye = view.View().orthographic ? -viewForward : view.View().position - centroid;
    if (mesh.twoSided) {
      // A flat shape is lit on whichever side the eye sees, so it is never culled here.
      if (Vector3::Dot(normal, toEye) < 0) normal = -normal;
    } else {
      // The solids are convex: outward is away from their middle, whatever the winding.
      if (Vector3::Dot(normal, centroid - middle) < 0) normal = -normal;
      if (Vector3::Dot(normal, toEye) <= 0) continue;
    }
    const auto &pa = _corners[ia], &pb = _corners[ib], &pc = _corners[ic];
    // One corner in front of the near plane drops the whole triangle; it is not cut at the plane.
    if (!pa || !pb || !pc) continue;
    const Color color =
        shape.Unlit() ? shape.Color() : Shaded(shape.Color(), FaceBrightness(normal));
    // A positive bias makes the face count as nearer: corner depths 9, 10 and 11 with a bias of
    // 0.5 give 9.5.
    const float depth = (pa->depth + pb->depth + pc->depth) / 3.0f - shape.DepthBias();
    out.faces.push_back({pa->pixel, pb->pixel, pc->pixel, color, depth});
  }
}

}  // namespace makiru
