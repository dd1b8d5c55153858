#pragma once
// The world's triangles of one frame, painted far to near: a painter's algorithm over flat
// triangles, which suits the small convex solids of the scene and needs no depth buffer.
//
//   DepthSortedTriangles world;
//   world.Add(a, b, c, color, depth);   // pixels and the distance from the eye
//   world.WriteTo(list);                // farthest first

#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace makiru {

class DepthSortedTriangles {
 public:
  void Add(Vector2 a, Vector2 b, Vector2 c, Color color, float depth) {
    Add({a, color}, {b, color}, {c, color}, depth);
  }
  // A triangle whose corners carry their own colours (the fading ends of trails).
  void Add(DrawVertex a, DrawVertex b, DrawVertex c, float depth);
  std::size_t Size() const { return _triangles.size(); }
  // Sorts, appends to the list and empties itself; equal depths keep the order they came in.
  void WriteTo(DrawList& list);

 private:
  struct Entry {
    DrawVertex corners[3];
  };
  std::vector<Entry> _triangles;
  // Sorted in place of the triangles: the depth (farthest first) and the number in the order
  // of coming, in one word.
  std::vector<std::uint64_t> _keys;
  std::vector<std::uint64_t> _sorted;  // room for the sort
};

}  // namespace makiru
