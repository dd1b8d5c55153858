#pragma once
// A rendered text stretched to the size it is shown at and tinted, kept ready to lay over a
// picture: what SDL's software renderer works out on every scaled copy of a text, worked out
// once for as long as the text, its size and its tint stay the same.
//
//   StretchedText shown(glyphs, 57, 21, {255, 224, 0, 255}, CopyBlend::Weighed);
//   shown.LayOver(target, 40, 300, {0, 0, target.width, target.height});  // each frame
//
// The glyphs are SDL_ttf's: 32-bit words of alpha, red, green and blue (ARGB8888), white where
// the text is, its coverage in the alpha. The pixels laid over are SDL's to the bit: each takes
// the source pixel SDL's nearest stretching takes, then blends as one of SDL's two blits for
// such copies does (CopyBlend). Which copies go which way, and which SDL cuts in ways of its
// own, is the caller's to know (SdlDrawer keeps those to SDL).
//
// A StretchedText is a value: it copies what it needs from the glyphs, which may go after.

#include <cstdint>
#include <vector>

#include "platform/render/FlatRasteriser.h"

namespace makiru {

struct GlyphImage {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // words from one row to the next
};

struct TextTint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const TextTint&) const = default;
};

// SDL's two blends of a copy's pixel over the picture.
enum class CopyBlend {
  // The tint multiplies colour and alpha, the colour is weighed by the alpha and added to
  // (255 - alpha) / 255 of what is under it, each step rounded down: copies SDL stretches
  // straight into the picture, and every copy with a tint.
  Weighed,
  // Each colour channel moves from what is there towards the glyph's by alpha / 256, rounded
  // down, and the alpha becomes a + d * (255 - a) / 256; no coverage leaves the pixel and full
  // coverage replaces it: copies without a tint that SDL blends unstretched (not stretched at
  // all, or stretched apart first because they cross the picture's edges).
  Moved,
};

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
};

class StretchedText {
 public:
  StretchedText(const GlyphImage& glyphs, int width, int height, TextTint tint, CopyBlend blend);

  int Width() const { return _width; }
  int Height() const { return _height; }
  TextTint Tint() const { return _tint; }
  CopyBlend Blend() const { return _blend; }

  // Blends the part of the text inside `within` over the target's pixels, with the text's
  // top-left corner at (x, y); `within` must lie inside the target.
  void LayOver(const PixelTarget& target, int x, int y, const PixelBox& within) const;

 private:
  struct Span {
    int from = 0, to = 0;  // the part of a row with any coverage; to excluded
  };

  int _width;
  int _height;
  TextTint _tint;
  CopyBlend _blend;
  // In the target's byte order; for CopyBlend::Weighed already tinted and weighed by their
  // alpha, so that only the blend with what is under them is left for LayOver.
  std::vector<std::uint32_t> _pixels;
  std::vector<Span> _rows;
};

}  // namespace makiru
