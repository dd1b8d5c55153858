#pragma once
// An axis-aligned rectangle of the interface: a corner (x, y) and a size, with y up.
//
//   Rect button{10, 20, 100, 40};
//   if (button.Contains({50, 30})) ...
//
// A rectangle with a negative or zero size contains nothing; Intersect of disjoint rectangles
// is such an empty rectangle, which is how masks that do not overlap hide everything.

#include <algorithm>

#include "platform/Math.h"

namespace makiru {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

  // Edges count as inside, so neighbouring rectangles both claim their shared border.
  constexpr bool Contains(Vector2 p) const {
    return !IsEmpty() && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }

  static constexpr Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  static constexpr Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace makiru
