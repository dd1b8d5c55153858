/*
 * Cuts one convex polygon by the edges of another, and builds the wedges that a pie is made of.
 * ClipConvex keeps a working outline and trims it by one clip edge after another, taking each
 * point's side of the edge from Cross. PieSlices stands alone; its slices are convex, so they can
 * serve as input to ClipConvex.
 */
#include "platform/render/PolygonClip.h"

#include <cmath>

namespace makiru {
namespace {

// Zero on the line through a and b, with a sign that tells the side. It grows in proportion to the
// distance from the line, which the crossing point in ClipConvex relies on.
float Cross(Vector2 a, Vector2 b, Vector2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

float SignedArea(const std::vector<Vector2>& polygon) {
  float area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

}  // namespace

std::vector<Vector2> ClipConvex(const std::vector<Vector2>& subject,
                                const std::vector<Vector2>& clip) {
  if (subject.size() < 3 || clip.size() < 3) return {};
  // Makes "inside" non-negative for both windings: (0,0), (1,0), (1,1) has area 0.5 and keeps the
  // sign, the reverse order flips it.
  const float side = SignedArea(clip) >= 0 ? 1.0f : -1.0f;
  std::vector<Vector2> output = subject;
  for (std::size_t e = 0; e < clip.size() && !output.empty(); ++e) {
    const Vector2 a = clip[e], b = clip[(e + 1) % clip.size()];
    const std::vector<Vector2> input = std::move(output);
    output.clear();
    for (std::size_t i = 0; i < input.size(); ++i) {
      const Vector2 p = input[i], q = input[(i + 1) % input.size()];
      const float dp = Cross(a, b, p) * side, dq = Cross(a, b, q) * side;
      if (dp >= 0) output.push_back(p);
      // The signs differ here, so the divisor cannot be zero. With dp = 3 and dq = -1 the cut lies
      // 3/4 of the way from p to q.
      if ((dp >= 0) != (dq >= 0)) output.push_back(p + (q - p) * (dp / (dp - dq)));
    }
  }
  return output.size() >= 3 ? output : std::vector<Vector2>{};
}

std::vector<std::vector<Vector2>> PieSlices(Vector2 center, float radius, float start,
                                            float sweep) {
  std::vector<std::vector<Vector2>> slices;
  // The small subtraction keeps rounding from adding a slice: a half turn gives 2, not 3. A sweep
  // of zero gives none.
  const int count = static_cast<int>(std::ceil(std::fabs(sweep) / (0.5f * kPi) - 1e-4f));
  // Far enough that the chords between the arc points stay outside `radius`.
  const float reach = radius * 1.5f;
  for (int i = 0; i < count; ++i) {
    const float a0 = start + sweep * static_cast<float>(i) / count;
    const float a1 = start + sweep * static_cast<float>(i + 1) / count;
    std::vector<Vector2> slice{center};
    for (int s = 0; s <= 4; ++s) {
      const float a = a0 + (a1 - a0) * static_cast<float>(s) / 4;
      slice.push_back(center + Vector2{std::cos(a) * reach, std::sin(a) * reach});
    }
    slices.push_back(std::move(slice));
  }
  return slices;
}

}  // namespace makiru
