#pragma once
// The world's triangles of one frame, painted far to near: a painter's algorithm over flat
// triangles, which suits the small convex solids of the scene and needs no depth buffer.
//
//   DepthSortedTriangles world;
//   world.Add(a, b, c, color, depth);   // pixels and the distance from the eye
//   world.WriteTo(list);                // farthest first

#include <vector>

#include "platform/render/DrawList.h"

namespace makiru {

class DepthSortedTriangles {
 public:
  void Add(Vector2 a, Vector2 b, Vector2 c, Color color, float depth) {
    _triangles.push_back({{{a, color}, {b, color}, {c, color}}, depth, _triangles.size()});
  }
  // A triangle whose corners carry their own colours (the fading ends of trails).
  void Add(DrawVertex a, DrawVertex b, DrawVertex c, float depth) {
    _triangles.push_back({{a, b, c}, depth, _triangles.size()});
  }
  std::size_t Size() const { return _triangles.size(); }
  // Sorts, appends to the list and empties itself; equal depths keep the order they came in.
  void WriteTo(DrawList& list);

 private:
  struct Entry {
    DrawVertex corners[3];
    float depth;
    std::size_t order;
  };
  std::vector<Entry> _triangles;
};

}  // namespace makiru
