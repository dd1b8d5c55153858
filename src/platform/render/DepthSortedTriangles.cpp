#include "platform/render/DepthSortedTriangles.h"

#include <array>
#include <bit>

namespace makiru {

void DepthSortedTriangles::Add(DrawVertex a, DrawVertex b, DrawVertex c, float depth) {
  // Floats as words that sort in the same order (both zeros as one), turned round so that the
  // farthest comes first; ties fall to the order of coming.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(depth == 0 ? 0.0f : depth);
  bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  _keys.push_back(std::uint64_t{~bits} << 32 | _triangles.size());
  _triangles.push_back({{a, b, c}});
}

void DepthSortedTriangles::WriteTo(DrawList& list) {
  // A stable radix sort on the depth's word, a byte at a time from the lowest: ties keep the
  // order of coming, which the low word holds, so the result is the keys' own order.
  _sorted.resize(_keys.size());
  for (int shift = 32; shift < 64; shift += 8) {
    std::array<std::size_t, 257> starts{};
    for (const std::uint64_t key : _keys) ++starts[((key >> shift) & 0xFF) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (const std::uint64_t key : _keys) _sorted[starts[(key >> shift) & 0xFF]++] = key;
    _keys.swap(_sorted);
  }
  DrawVertex* out = list.AddTriangles(_keys.size());
  for (const std::uint64_t key : _keys) {
    const Entry& t = _triangles[key & 0xFFFFFFFFu];
    out[0] = t.corners[0];
    out[1] = t.corners[1];
    out[2] = t.corners[2];
    out += 3;
  }
  _triangles.clear();
  _keys.clear();
}

}  // namespace makiru
