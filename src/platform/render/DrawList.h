#pragma once
// One frame as the renderer hands it to a drawing backend: coloured triangles and texts in
// screen pixels, in the order they are painted (later over earlier).
//
//   DrawList list;
//   list.AddTriangle({{0, 0}, red}, {{100, 0}, red}, {{0, 100}, red});
//   list.AddText({.text = "$12", .box = {0, 0, 300, 80}, .pixelHeight = 60});
//   backend.Draw(list);
//
// Coordinates are pixels of the target with the origin at the top-left corner and y down, the
// way a backend paints. Every item may carry a clip rectangle (a mask); consecutive triangles
// with the same clip share one batch, so a backend issues one call per batch.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Math.h"

namespace makiru {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

struct DrawVertex {
  Vector2 position;
  Color color;
};

struct TriangleBatch {
  std::vector<DrawVertex> vertices;  // three per triangle
  std::optional<PixelRect> clip;
};

enum class TextAlign { Start, Center, End };

struct TextItem {
  std::string text;
  // The text is aligned inside this box (horizontally and vertically) and may overflow it.
  PixelRect box;
  float pixelHeight = 32;
  Color color = Color::White();
  TextAlign horizontal = TextAlign::Center;
  TextAlign vertical = TextAlign::Center;
  bool bold = false;
  bool outline = false;
  std::optional<PixelRect> clip;
};

using DrawItem = std::variant<TriangleBatch, TextItem>;

class DrawList {
 public:
  void SetClip(std::optional<PixelRect> clip) { _clip = clip; }
  void AddTriangle(DrawVertex a, DrawVertex b, DrawVertex c);
  // A convex polygon, as a fan from its first point, in one colour.
  void AddConvexPolygon(const std::vector<Vector2>& points, Color color) {
    AddConvexPolygon(points.data(), points.size(), color);
  }
  void AddConvexPolygon(const Vector2* points, std::size_t count, Color color);
  void AddRect(PixelRect rect, Color color);
  // A rectangle shading from `top` to `bottom`.
  void AddVerticalGradient(PixelRect rect, Color top, Color bottom);
  void AddText(TextItem text);
  // Room for `count` more triangles at the end of the list, under the current clip: their
  // corners, three each, for the caller to write before anything else is added.
  DrawVertex* AddTriangles(std::size_t count);

  const std::vector<DrawItem>& Items() const { return _items; }
  std::size_t TriangleCount() const;
  // Empties the list; the room its triangles took is kept for the next frame's.
  void Clear();

 private:
  TriangleBatch& CurrentBatch();

  std::vector<DrawItem> _items;
  std::optional<PixelRect> _clip;
  std::vector<std::vector<DrawVertex>> _spare;  // emptied batches' vertices, capacity kept
};

}  // namespace makiru
