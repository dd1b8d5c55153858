#include "platform/render/FlatRasteriser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/render/PixelBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace makiru {
namespace {

using pixel::Channel;
using pixel::Dimmed;
using pixel::kShift;
using pixel::Rounding;

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// floor((start + step * i) / divisor) for i = 0, 1, 2, ..., exactly and without dividing
// after the first: the quotient and remainder move by the step's own quotient and remainder.
class SteppedQuotient {
 public:
  SteppedQuotient() = default;
  SteppedQuotient(std::int64_t start, std::int64_t step, std::int64_t divisor)
      : _quotient(FloorDiv(start, divisor)),
        _remainder(start - _quotient * divisor),
        _stepQuotient(FloorDiv(step, divisor)),
        _stepRemainder(step - _stepQuotient * divisor),
        _divisor(divisor) {}
  // The current value; then moves to the next i.
  std::int64_t Next() {
    const std::int64_t value = _quotient;
    _quotient += _stepQuotient;
    _remainder += _stepRemainder;
    const bool carry = _remainder >= _divisor;
    _remainder -= carry ? _divisor : 0;
    _quotient += carry ? 1 : 0;
    return value;
  }

 private:
  std::int64_t _quotient = 0, _remainder = 0, _stepQuotient = 0, _stepRemainder = 0;
  std::int64_t _divisor = 1;
};

// The blend of a triangle's uniform colour split in two: the colour's part, the same for every
// pixel, and what is left of the pixel under it. Each part of each channel is rounded down on
// its own, which keeps the channels apart when two of them share one multiplication.
std::uint32_t SourcePart(std::uint32_t source) {
  const std::uint32_t a = Channel(source, 3);
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= (((c == 3 ? 255 : Channel(source, c)) * a) >> 8) << kShift[c];
  return out;
}

// The colour's own part of a rectangle's blend: each channel weighed by the alpha, the alpha
// as it is.
std::uint32_t RectangleSourcePart(std::uint32_t source) {
  const std::uint32_t a = Channel(source, 3);
  std::uint32_t out = a << kShift[3];
  for (int c = 0; c < 3; ++c) out |= (Channel(source, c) * a / 255) << kShift[c];
  return out;
}

// A run of pixels under one translucent colour: `sourcePart` plus each pixel dimmed by `keep`.
template <Rounding rounding>
void BlendRun(std::uint32_t* out, std::int64_t count, std::uint32_t sourcePart,
              std::uint32_t keep) {
#if defined(__SSE2__)
  if (count >= 4) {
    // Four pixels at a time: every byte widened to 16 bits, multiplied, divided and packed
    // back, the same arithmetic as Dimmed.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i factor = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i source = _mm_set1_epi32(static_cast<int>(sourcePart));
    auto blended = [&](__m128i p) {
      __m128i low, high;
      if constexpr (rounding == Rounding::By256) {
        // Divided by 256 for free: each byte widened into the high half of its 16 bits, so
        // that the high half of the product is the byte times keep / 256, rounded down.
        low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, p), factor);
        high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, p), factor);
      } else {
        auto divided = [&](__m128i bytes) {
          const __m128i product = _mm_mullo_epi16(bytes, factor);
          return _mm_srli_epi16(
              _mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)), 8);
        };
        low = divided(_mm_unpacklo_epi8(p, zero));
        high = divided(_mm_unpackhi_epi8(p, zero));
      }
      return _mm_add_epi8(_mm_packus_epi16(low, high), source);
    };
    // The last four pixels, blended from what they are now, are stored last: where they
    // overlap the fours before, they hold what those stored there.
    auto* last = reinterpret_cast<__m128i*>(out + count - 4);
    const __m128i tail = blended(_mm_loadu_si128(last));
    for (std::int64_t x = 0; x + 4 <= count; x += 4) {
      auto* at = reinterpret_cast<__m128i*>(out + x);
      _mm_storeu_si128(at, blended(_mm_loadu_si128(at)));
    }
    _mm_storeu_si128(last, tail);
    return;
  }
#endif
  for (std::int64_t x = 0; x < count; ++x) out[x] = sourcePart + Dimmed<rounding>(out[x], keep);
}

// A run of pixels set to one colour. Most runs of the scene's triangles are a few pixels long:
// four at a time, the last four overlapping the ones before (setting a pixel twice to the same
// colour is setting it once), and shorter runs one by one.
void FillRun(std::uint32_t* out, std::int64_t count, std::uint32_t color) {
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(color));
    std::int64_t x = 0;
    for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
    if (x < count) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4), four);
    return;
  }
#endif
  for (std::int64_t x = 0; x < count; ++x) out[x] = color;
}

// A triangle's pixel over what is there: each channel's two parts are rounded down apart, and
// the triangle's own alpha counts as full in the alpha channel.
std::uint32_t BlendTrianglePixel(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t a = Channel(source, 3);
  if (a == 0) return target;
  if (a == 255) return source;
  return SourcePart(source) + Dimmed<Rounding::By256>(target, 255 - a);
}

// Whole pixels towards zero, as a C cast does, kept where the products below cannot overflow.
int WholePixels(float v) {
  constexpr float kReach = 1 << 28;
  if (!(v > -kReach)) return -(1 << 28);
  if (v > kReach) return 1 << 28;
  return static_cast<int>(v);
}

// Boxes up to this many pixels wide are looked at pixel by pixel.
constexpr std::int64_t kNarrowBox = 24;

struct Fixed {
  std::int64_t x, y;  // half pixels
};

std::int64_t Cross(const Fixed& a, const Fixed& b, std::int64_t cx, std::int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The edge a→b owns the pixel centres on it when it is a top or a left edge.
bool TopLeft(const Fixed& a, const Fixed& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

struct Edges {
  std::int64_t start[3], stepX[3], stepY[3], bias[3];
};

// The rows of a triangle's box in the target: `first` is the box's top-left pixel.
struct Rows {
  std::uint32_t* first;
  std::int64_t stride;
  std::int64_t count;
};

// The run of each row, one row after the other, where all three edge functions, each with its
// bias, are not negative: from its first covered pixel to the first uncovered one after it.
// Narrow boxes look at every pixel centre of the row.
class ScannedRuns {
 public:
  ScannedRuns(const Edges& edges, std::int64_t width) : _edges(edges), _width(width) {
    for (int e = 0; e < 3; ++e) _row[e] = edges.start[e] + edges.bias[e];
  }
  void Next(std::int64_t& from, std::int64_t& to) {
    std::int64_t v0 = _row[0], v1 = _row[1], v2 = _row[2];
    for (int e = 0; e < 3; ++e) _row[e] += _edges.stepY[e];
    std::int64_t x = 0;
    for (; x < _width && (v0 | v1 | v2) < 0; ++x) {
      v0 += _edges.stepX[0];
      v1 += _edges.stepX[1];
      v2 += _edges.stepX[2];
    }
    from = x;
    for (; x < _width && (v0 | v1 | v2) >= 0; ++x) {
      v0 += _edges.stepX[0];
      v1 += _edges.stepX[1];
      v2 += _edges.stepX[2];
    }
    to = x;
  }

 private:
  const Edges& _edges;
  std::int64_t _width;
  std::int64_t _row[3];
};

#if defined(__SSE2__)
// The same runs four pixel centres at a time: each edge function in 32-bit lanes, the signs of
// a row gathered into one mask. Only for boxes whose edge functions fit in 32 bits wherever the
// lanes reach (Fits).
class LaneRuns {
 public:
  static bool Fits(const Edges& edges, std::int64_t width, std::int64_t height) {
    std::int64_t reach = 0;
    for (int e = 0; e < 3; ++e)
      reach =
          std::max(reach, std::abs(edges.start[e]) + 1 + std::abs(edges.stepX[e]) * (width + 3) +
                              std::abs(edges.stepY[e]) * height);
    return reach < std::int64_t{1} << 30;
  }
  LaneRuns(const Edges& edges, std::int64_t width)
      : _groups(static_cast<int>((width + 3) / 4)),
        _inside(static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1)) {
    for (int e = 0; e < 3; ++e) {
      const auto v = static_cast<int>(edges.start[e] + edges.bias[e]);
      const auto dx = static_cast<int>(edges.stepX[e]);
      _at[e] = _mm_setr_epi32(v, v + dx, v + 2 * dx, v + 3 * dx);
      _across[e] = _mm_set1_epi32(4 * dx);
      _down[e] = _mm_set1_epi32(static_cast<int>(edges.stepY[e]));
    }
  }
  void Next(std::int64_t& from, std::int64_t& to) {
    __m128i v0 = _at[0], v1 = _at[1], v2 = _at[2];
    std::uint32_t outside = 0;
    for (int g = 0; g < _groups; ++g) {
      const __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), v2);
      outside |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(any))) << (4 * g);
      v0 = _mm_add_epi32(v0, _across[0]);
      v1 = _mm_add_epi32(v1, _across[1]);
      v2 = _mm_add_epi32(v2, _across[2]);
    }
    for (int e = 0; e < 3; ++e) _at[e] = _mm_add_epi32(_at[e], _down[e]);
    const std::uint32_t covered = ~outside & _inside;
    from = covered ? std::countr_zero(covered) : 0;
    to = covered ? 32 - std::countl_zero(covered) : 0;
  }

 private:
  __m128i _at[3], _across[3], _down[3];
  int _groups;
  std::uint32_t _inside;
};
#endif

// The same runs for wide boxes: each edge's crossing of the rows stepped without dividing.
class SteppedRuns {
 public:
  SteppedRuns(const Edges& edges, std::int64_t width) : _width(width) {
    for (int e = 0; e < 3; ++e) {
      const std::int64_t v = edges.start[e] + edges.bias[e];
      const std::int64_t dx = edges.stepX[e], dy = edges.stepY[e];
      if (dx > 0)
        _first[_rising++] = SteppedQuotient(-v + dx - 1, -dy, dx);
      else if (dx < 0)
        _past[_falling++] = SteppedQuotient(v - dx, dy, -dx);
      else
        _flat[_flats++] = {v, dy};
    }
  }
  void Next(std::int64_t& from, std::int64_t& to) {
    from = 0;
    to = _width;
    for (int i = 0; i < _rising; ++i) from = std::max(from, _first[i].Next());
    for (int i = 0; i < _falling; ++i) to = std::min(to, _past[i].Next());
    for (int i = 0; i < _flats; ++i) {
      if (_flat[i].value < 0) to = 0;
      _flat[i].value += _flat[i].step;
    }
  }

 private:
  struct Flat {
    std::int64_t value, step;  // an edge along the rows: the same along each row
  };
  std::int64_t _width;
  SteppedQuotient _first[3], _past[3];
  Flat _flat[3];
  int _rising = 0, _falling = 0, _flats = 0;
};

// A triangle in one colour.
template <class Runs>
void PaintUniform(const Rows& rows, Runs runs, std::uint32_t color) {
  const std::uint32_t alpha = Channel(color, 3);
  std::uint32_t* out = rows.first;
  if (alpha == 255) {
    for (std::int64_t row = 0; row < rows.count; ++row, out += rows.stride) {
      std::int64_t from = 0, to = 0;
      runs.Next(from, to);
      FillRun(out + from, to - from, color);
    }
    return;
  }
  const std::uint32_t sourcePart = SourcePart(color), keep = 255 - alpha;
  for (std::int64_t row = 0; row < rows.count; ++row, out += rows.stride) {
    std::int64_t from = 0, to = 0;
    runs.Next(from, to);
    if (from < to) BlendRun<Rounding::By256>(out + from, to - from, sourcePart, keep);
  }
}

struct Shades {
  std::uint32_t colors[3];
  std::int64_t area;  // twice the triangle's, in half pixels: the sum of the weights
};

// A triangle whose corners differ in colour: each pixel mixes them by its weights, each channel
// rounded down.
template <class Runs>
void PaintMixed(const Rows& rows, Runs runs, const Edges& edges, const Shades& shades) {
  const std::uint32_t a = shades.colors[0], b = shades.colors[1], c = shades.colors[2];
  const bool opaque = Channel(a, 3) == 255 && Channel(b, 3) == 255 && Channel(c, 3) == 255;
  std::uint32_t* out = rows.first;
  for (std::int64_t row = 0; row < rows.count; ++row, out += rows.stride) {
    std::int64_t from = 0, to = 0;
    runs.Next(from, to);
    if (from >= to) continue;
    std::int64_t w[3];
    for (int e = 0; e < 3; ++e)
      w[e] = edges.start[e] + edges.stepY[e] * row + edges.stepX[e] * from;
    // Channels that do not change along the row are worked out once; only the others step.
    SteppedQuotient mix[4];
    int changing[4];
    int changes = 0;
    std::uint32_t fixed = 0;
    for (int ch = 0; ch < 4; ++ch) {
      const std::int64_t ca = Channel(a, ch), cb = Channel(b, ch), cc = Channel(c, ch);
      const std::int64_t along = edges.stepX[0] * ca + edges.stepX[1] * cb + edges.stepX[2] * cc;
      const std::int64_t sum = w[0] * ca + w[1] * cb + w[2] * cc;
      if (along == 0) {
        fixed |= static_cast<std::uint32_t>(FloorDiv(sum, shades.area)) << kShift[ch];
      } else {
        mix[changes] = SteppedQuotient(sum, along, shades.area);
        changing[changes++] = ch;
      }
    }
    if (changes == 0) {  // the same colour along the whole row, as in vertical gradients
      if (opaque)
        FillRun(out + from, to - from, fixed);
      else
        for (std::int64_t x = from; x < to; ++x) out[x] = BlendTrianglePixel(fixed, out[x]);
      continue;
    }
    for (std::int64_t x = from; x < to; ++x) {
      std::uint32_t mixed = fixed;
      for (int i = 0; i < changes; ++i)
        mixed |= static_cast<std::uint32_t>(mix[i].Next()) << kShift[changing[i]];
      out[x] = opaque ? mixed : BlendTrianglePixel(mixed, out[x]);
    }
  }
}

}  // namespace

std::uint8_t ColorByte(float channel) {
  // Rounds half away from zero, as lround does, without its call: the float product plus a
  // half is exact in double, and cutting it towards zero is its floor, as it is not negative.
  const float scaled = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
  if (!(scaled >= 0)) return 0;
  return static_cast<std::uint8_t>(static_cast<double>(scaled) + 0.5);
}

std::uint32_t FlatRasteriser::Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return pixel::Pack(r, g, b, a);
}

void FlatRasteriser::Fill(std::uint32_t pixel) {
  for (int y = 0; y < _target.height; ++y) {
    std::uint32_t* row = _target.pixels + static_cast<std::ptrdiff_t>(y) * _target.stride;
    std::fill(row, row + _target.width, pixel);
  }
}

int FlatRasteriser::RemapCorner(const int previous[3], int k) const {
  // A corner equal to one of the previous triangle's (place and colour) counts as that corner.
  if (previous[0] < 0) return k;
  const Corner& mine = _corners[k];
  for (int i = 0; i < 3; ++i) {
    const Corner& other = _corners[previous[i]];
    if (other.x == mine.x && other.y == mine.y && other.color == mine.color) return previous[i];
  }
  return k;
}

void FlatRasteriser::Paint(const TriangleBatch& batch) {
  if (batch.vertices.empty()) return;
  _clip = {0, 0, _target.width, _target.height};
  if (batch.clip) {
    const PixelRect& c = *batch.clip;
    if (c.width <= 0 || c.height <= 0) return;
    _clip.x0 = std::max(_clip.x0, static_cast<int>(std::floor(c.x)));
    _clip.y0 = std::max(_clip.y0, static_cast<int>(std::floor(c.y)));
    _clip.x1 = std::min(_clip.x1, static_cast<int>(std::ceil(c.x + c.width)));
    _clip.y1 = std::min(_clip.y1, static_cast<int>(std::ceil(c.y + c.height)));
  }
  if (_clip.x0 >= _clip.x1 || _clip.y0 >= _clip.y1) return;

  _corners.clear();
  // Neighbouring corners mostly share their colour: each new one is turned into bytes once.
  // The same bits make the same bytes, so the bits are what is compared.
  Color last{-1, -1, -1, -1};
  std::uint32_t lastBytes = 0;
  for (const DrawVertex& v : batch.vertices) {
    if (std::memcmp(&v.color, &last, sizeof last) != 0) {
      last = v.color;
      lastBytes = Pack(ColorByte(v.color.r), ColorByte(v.color.g), ColorByte(v.color.b),
                       ColorByte(v.color.a));
    }
    _corners.push_back({v.position.x, v.position.y, lastBytes});
  }
  const int count = static_cast<int>(_corners.size()) / 3 * 3;

  // Triangles are held back one at a time: with the next one they may make a rectangle.
  int previous[3] = {-1, -1, -1};
  for (int i = 0; i < count; i += 3) {
    // Half of an upright one-coloured rectangle has one colour, two corners one above the
    // other and two side by side: any other triangle is painted as it comes.
    const Corner &q0 = _corners[i], &q1 = _corners[i + 1], &q2 = _corners[i + 2];
    const bool halves = q0.color == q1.color && q1.color == q2.color &&
                        (q0.x == q1.x || q1.x == q2.x || q0.x == q2.x) &&
                        (q0.y == q1.y || q1.y == q2.y || q0.y == q2.y);
    if (!halves) {
      if (previous[0] >= 0)
        PaintTriangle(_corners[previous[0]], _corners[previous[1]], _corners[previous[2]]);
      previous[0] = -1;
      PaintTriangle(q0, q1, q2);
      continue;
    }
    const int k[3] = {RemapCorner(previous, i), RemapCorner(previous, i + 1),
                      RemapCorner(previous, i + 2)};
    if (previous[0] < 0) {
      std::copy(k, k + 3, previous);
      continue;
    }
    int shared = 0;
    for (const int p : previous) shared += (p == k[0] || p == k[1] || p == k[2]) ? 1 : 0;
    bool rectangle = shared == 2;
    int a = -1, b = -1, c = -1, c2 = -1;
    if (rectangle) {
      const Corner &p0 = _corners[k[0]], &p1 = _corners[k[1]], &p2 = _corners[k[2]];
      if (p0.x <= p1.x && p0.y <= p1.y)
        a = p0.x <= p2.x && p0.y <= p2.y ? k[0] : k[2];
      else
        a = p1.x <= p2.x && p1.y <= p2.y ? k[1] : k[2];
      if (p0.x >= p1.x && p0.y >= p1.y)
        b = p0.x >= p2.x && p0.y >= p2.y ? k[0] : k[2];
      else
        b = p1.x >= p2.x && p1.y >= p2.y ? k[1] : k[2];
      c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
      c2 = previous[0] != a && previous[0] != b   ? previous[0]
           : previous[1] != a && previous[1] != b ? previous[1]
                                                  : previous[2];
      const Corner &ta = _corners[a], &tb = _corners[b];
      for (const int third : {c, c2}) {
        const Corner& t = _corners[third];
        if (!((ta.x == t.x && tb.y == t.y) || (ta.y == t.y && tb.x == t.x))) rectangle = false;
      }
      const std::uint32_t color = ta.color;
      if (tb.color != color || _corners[c].color != color || _corners[c2].color != color)
        rectangle = false;
    }
    if (rectangle) {
      const Corner &ta = _corners[a], &tb = _corners[b];
      const float width = tb.x - ta.x, height = tb.y - ta.y;
      if (width != 0 && height != 0) FillRectangle(ta.x, ta.y, width, height, _corners[k[0]].color);
      previous[0] = -1;
    } else {
      PaintTriangle(_corners[previous[0]], _corners[previous[1]], _corners[previous[2]]);
      std::copy(k, k + 3, previous);
    }
  }
  if (previous[0] >= 0)
    PaintTriangle(_corners[previous[0]], _corners[previous[1]], _corners[previous[2]]);
}

void FlatRasteriser::FillRectangle(float x, float y, float width, float height,
                                   std::uint32_t color) {
  const int left = WholePixels(x), top = WholePixels(y);
  const int x0 = std::max(_clip.x0, left), y0 = std::max(_clip.y0, top);
  const int x1 = std::min(_clip.x1, left + std::max(WholePixels(width), 1));
  const int y1 = std::min(_clip.y1, top + std::max(WholePixels(height), 1));
  const std::uint32_t alpha = Channel(color, 3);
  if (alpha == 0 || x0 >= x1) return;
  const std::uint32_t sourcePart = RectangleSourcePart(color);
  for (int py = y0; py < y1; ++py) {
    std::uint32_t* row = _target.pixels + static_cast<std::ptrdiff_t>(py) * _target.stride;
    if (alpha == 255)
      std::fill(row + x0, row + x1, color);
    else
      BlendRun<Rounding::By255>(row + x0, x1 - x0, sourcePart, 255 - alpha);
  }
}

void FlatRasteriser::PaintTriangle(const Corner& a, const Corner& b, const Corner& c) {
  const Fixed d0{std::int64_t{WholePixels(a.x)} * 2, std::int64_t{WholePixels(a.y)} * 2};
  const Fixed d1{std::int64_t{WholePixels(b.x)} * 2, std::int64_t{WholePixels(b.y)} * 2};
  const Fixed d2{std::int64_t{WholePixels(c.x)} * 2, std::int64_t{WholePixels(c.y)} * 2};
  std::int64_t area = Cross(d0, d1, d2.x, d2.y);
  if (area == 0) return;
  const bool uniform = a.color == b.color && b.color == c.color;
  if (uniform && Channel(a.color, 3) == 0) return;

  // The corners' box in whole pixels, its width and height rounded down.
  const std::int64_t minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
  const std::int64_t minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
  const std::int64_t boxX = FloorDiv(minX, 2), boxY = FloorDiv(minY, 2);
  const std::int64_t x0 = std::max<std::int64_t>(boxX, _clip.x0);
  const std::int64_t y0 = std::max<std::int64_t>(boxY, _clip.y0);
  const std::int64_t x1 = std::min<std::int64_t>(boxX + (maxX - minX) / 2, _clip.x1);
  const std::int64_t y1 = std::min<std::int64_t>(boxY + (maxY - minY) / 2, _clip.y1);
  if (x0 >= x1 || y0 >= y1) return;

  const bool clockwise = area > 0;
  const std::int64_t sign = clockwise ? 1 : -1;
  // Edge functions at the first pixel centre of the box and their steps along x and y. A pixel
  // is covered where all three, each with its edge's bias, are not negative.
  const std::int64_t cx = x0 * 2 + 1, cy = y0 * 2 + 1;
  const Edges edges{
      {Cross(d1, d2, cx, cy) * sign, Cross(d2, d0, cx, cy) * sign, Cross(d0, d1, cx, cy) * sign},
      {(d1.y - d2.y) * 2 * sign, (d2.y - d0.y) * 2 * sign, (d0.y - d1.y) * 2 * sign},
      {(d2.x - d1.x) * 2 * sign, (d0.x - d2.x) * 2 * sign, (d1.x - d0.x) * 2 * sign},
      {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
       TopLeft(d0, d1, clockwise) ? 0 : -1}};
  const Rows rows{_target.pixels + y0 * _target.stride + x0, _target.stride, y1 - y0};
  const std::int64_t width = x1 - x0;

  // Wide boxes step each edge's crossing of the rows without dividing (after the first row);
  // narrow ones, most of the scene's, look at their few pixels instead.
  if (uniform) {
    if (width <= kNarrowBox && LaneRuns::Fits(edges, width, rows.count))
      PaintUniform(rows, LaneRuns(edges, width), a.color);
    else if (width <= kNarrowBox)
      PaintUniform(rows, ScannedRuns(edges, width), a.color);
    else
      PaintUniform(rows, SteppedRuns(edges, width), a.color);
    return;
  }
  const Shades shades{{a.color, b.color, c.color}, area * sign};
  if (width <= kNarrowBox)
    PaintMixed(rows, ScannedRuns(edges, width), edges, shades);
  else
    PaintMixed(rows, SteppedRuns(edges, width), edges, shades);
}

}  // namespace makiru
