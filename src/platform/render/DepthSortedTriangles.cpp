#include "platform/render/DepthSortedTriangles.h"

#include <algorithm>

namespace makiru {

void DepthSortedTriangles::WriteTo(DrawList& list) {
  std::sort(_triangles.begin(), _triangles.end(), [](const Entry& a, const Entry& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
  for (const Entry& t : _triangles) list.AddTriangle(t.corners[0], t.corners[1], t.corners[2]);
  _triangles.clear();
}

}  // namespace makiru
