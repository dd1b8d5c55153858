/*
 * Collects a frame's triangles and texts as one ordered list of items. Shapes are broken into
 * triangles that go into the current batch, while each text becomes an item of its own. The clip
 * in force when something is added applies to it, so SetClip must come first. Clear recycles
 * vertex storage through the spare list that CurrentBatch draws from.
 */
#include "platform/render/DrawList.h"

namespace makiru {

TriangleBatch& DrawList::CurrentBatch() {
  // Looking no further back than the last item preserves paint order: triangles added after a text
  // must start a new batch to cover it.
  if (!_items.empty())
    if (auto* batch = std::get_if<TriangleBatch>(&_items.back()); batch && batch->clip == _clip)
      return *batch;
  std::vector<DrawVertex> vertices;
  if (!_spare.empty()) {
    vertices = std::move(_spare.back());
    _spare.pop_back();
  }
  _items.emplace_back(TriangleBatch{std::move(vertices), _clip});
  return std::get<TriangleBatch>(_items.back());
}

DrawVertex* DrawList::AddTriangles(std::size_t count) {
  if (count == 0) return nullptr;
  auto& vertices = CurrentBatch().vertices;
  const std::size_t start = vertices.size();
  vertices.resize(start + count * 3);
  // Later additions may reallocate this storage, which would leave the pointer dangling.
  return vertices.data() + start;
}

void DrawList::Clear() {
  // Last first, so that the next frame's first batch gets this one's first batch's room: frames
  // follow one another with much the same batches.
  for (auto item = _items.rbegin(); item != _items.rend(); ++item)
    if (auto* batch = std::get_if<TriangleBatch>(&*item)) {
      // Clearing keeps the vector's capacity, which the move then carries into the spare list.
      batch->vertices.clear();
      _spare.push_back(std::move(batch->vertices));
    }
  _items.clear();
}

void DrawList::AddTriangle(DrawVertex a, DrawVertex b, DrawVertex c) {
  auto& vertices = CurrentBatch().vertices;
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
}

void DrawList::AddConvexPolygon(const Vector2* points, std::size_t count, Color color) {
  // Five points give three triangles; fewer than three points give none.
  for (std::size_t i = 2; i < count; ++i)
    AddTriangle({points[0], color}, {points[i - 1], color}, {points[i], color});
}

void DrawList::AddRect(PixelRect rect, Color color) {
  AddVerticalGradient(rect, color, color);
}

void DrawList::AddVerticalGradient(PixelRect rect, Color top, Color bottom) {
  const Vector2 a{rect.x, rect.y}, b{rect.x + rect.width, rect.y};
  const Vector2 c{rect.x + rect.width, rect.y + rect.height}, d{rect.x, rect.y + rect.height};
  AddTriangle({a, top}, {b, top}, {c, bottom});
  AddTriangle({a, top}, {c, bottom}, {d, bottom});
}

void DrawList::AddText(TextItem text) {
  // Replaces whatever clip the caller put in the item.
  text.clip = _clip;
  _items.emplace_back(std::move(text));
}

std::size_t DrawList::TriangleCount() const {
  std::size_t count = 0;
  for (const DrawItem& item : _items)
    if (const auto* batch = std::get_if<TriangleBatch>(&item)) count += batch->vertices.size() / 3;
  return count;
}

}  // namespace makiru
