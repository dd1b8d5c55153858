#include "platform/render/StretchedText.h"

#include <algorithm>

#include "platform/render/PixelBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace makiru {
namespace {

// The source column (or row) SDL's nearest stretching takes for each of `to` pixels out of
// `from`: steps of from / to in 16.16 fixed point, starting half a step in.
std::vector<int> NearestSamples(int from, int to) {
  std::vector<int> samples(static_cast<std::size_t>(to));
  const int step = to > 0 ? (from << 16) / to : 0;
  unsigned position = static_cast<unsigned>(step / 2);
  for (int& sample : samples) {
    sample = static_cast<int>(position >> 16);
    position += static_cast<unsigned>(step);
  }
  return samples;
}

std::uint32_t Times(std::uint32_t a, std::uint32_t b) {
  return a * b / 255;
}

// A glyph word tinted and weighed by its alpha, in the target's byte order.
std::uint32_t Weighed(std::uint32_t word, TextTint tint) {
  std::uint32_t r = Times((word >> 16) & 0xFFu, tint.r);
  std::uint32_t g = Times((word >> 8) & 0xFFu, tint.g);
  std::uint32_t b = Times(word & 0xFFu, tint.b);
  const std::uint32_t a = Times(word >> 24, tint.a);
  if (a < 255) {
    r = Times(r, a);
    g = Times(g, a);
    b = Times(b, a);
  }
  return pixel::Pack(r, g, b, a);
}

// Weighs by alpha / 256, rounded down, and leaves no coverage and full coverage exact.
std::uint32_t Moved(std::uint32_t source, std::uint32_t target) {
  const int a = static_cast<int>(pixel::Channel(source, 3));
  if (a == 255) return source;
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const int s = static_cast<int>(pixel::Channel(source, c));
    const int d = static_cast<int>(pixel::Channel(target, c));
    out |= static_cast<std::uint32_t>(d + (((s - d) * a) >> 8)) << pixel::kShift[c];
  }
  const int d = static_cast<int>(pixel::Channel(target, 3));
  return out | static_cast<std::uint32_t>(a + ((d * (255 - a)) >> 8)) << pixel::kShift[3];
}

// The weighed blend over pixels [from, to) four at a time, as far as whole fours go; returns
// where it stopped. Each pixel keeps (255 - alpha) / 255 of what is under it: with no coverage
// that is all of it and with full coverage none, so no pixel needs a case of its own.
int WeighedRun(std::uint32_t* out, const std::uint32_t* source, int from, int to) {
  int i = from;
#if defined(__SSE2__)
  if constexpr (pixel::kShift[3] == 24) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi32(255);
    auto dimmed = [&](__m128i bytes, __m128i keep) {
      const __m128i x = _mm_mullo_epi16(bytes, keep);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= to; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
      // Each pixel's keep in all four of its 16-bit channels.
      const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
      const __m128i pairs = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
      const __m128i low = dimmed(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
      const __m128i high = dimmed(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_add_epi8(_mm_packus_epi16(low, high), s));
    }
  }
#endif
  return i;
}

}  // namespace

StretchedText::StretchedText(const GlyphImage& glyphs, int width, int height, TextTint tint,
                             CopyBlend blend)
    : _width(width), _height(height), _tint(tint), _blend(blend) {
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  _rows.assign(static_cast<std::size_t>(height), {});
  if (glyphs.width <= 0 || glyphs.height <= 0) return;
  const std::vector<int> columns = NearestSamples(glyphs.width, width);
  const std::vector<int> rows = NearestSamples(glyphs.height, height);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source =
        glyphs.pixels + static_cast<std::ptrdiff_t>(rows[y]) * glyphs.stride;
    std::uint32_t* out = _pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    Span& span = _rows[y];
    span = {width, 0};
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = source[columns[x]];
      out[x] = blend == CopyBlend::Weighed ? Weighed(word, tint)
                                           : pixel::Pack((word >> 16) & 0xFFu, (word >> 8) & 0xFFu,
                                                         word & 0xFFu, word >> 24);
      if (pixel::Channel(out[x], 3) != 0) {
        span.from = std::min(span.from, x);
        span.to = x + 1;
      }
    }
  }
}

void StretchedText::LayOver(const PixelTarget& target, int x, int y, const PixelBox& within) const {
  const int top = std::max(0, within.y0 - y), bottom = std::min(_height, within.y1 - y);
  const int left = std::max(0, within.x0 - x), right = std::min(_width, within.x1 - x);
  for (int row = top; row < bottom; ++row) {
    const int from = std::max(left, _rows[row].from), to = std::min(right, _rows[row].to);
    const std::uint32_t* source = _pixels.data() + static_cast<std::ptrdiff_t>(row) * _width;
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y + row) * target.stride + x;
    int i = from;
    if (_blend == CopyBlend::Weighed) i = WeighedRun(out, source, from, to);
    for (; i < to; ++i) {
      const std::uint32_t s = source[i];
      const std::uint32_t a = pixel::Channel(s, 3);
      // No coverage leaves the pixel as it is, full coverage (in the weighed blend) replaces
      // it: both exactly as the blend would.
      if (a == 0) continue;
      if (_blend == CopyBlend::Moved)
        out[i] = Moved(s, out[i]);
      else
        out[i] = a == 255 ? s : s + pixel::Dimmed<pixel::Rounding::By255>(out[i], 255 - a);
    }
  }
}

}  // namespace makiru
