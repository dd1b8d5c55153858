#pragma once
// Paints the triangles of a DrawList into 32-bit pixels in memory: the offscreen pictures'
// painter. It keeps to the rules of SDL's software renderer pixel for pixel, so that a picture
// painted here is the one SDL would paint, without the surface SDL makes, fills, blends and
// frees for every blended triangle:
//
//  - corners are cut to whole pixels; a pixel is covered when its centre lies inside, or on a
//    top or left edge; only pixels of the corners' box less its last column and row count;
//  - colours that differ at the corners are mixed by weight, rounded down;
//  - two triangles in a row that share two corners and make an upright rectangle in one colour
//    are filled as that rectangle (from its top-left corner, width and height cut to whole
//    pixels, at least one);
//  - translucent colours blend over what is there, triangles and rectangles each with the
//    rounding SDL gives them (they differ).
//
//   std::vector<std::uint32_t> pixels(width * height);
//   FlatRasteriser painter({pixels.data(), width, height, width});
//   painter.Fill(FlatRasteriser::kOpaqueBlack);
//   for (const TriangleBatch& batch : batches) painter.Paint(batch);
//
// Pixels are RGBA bytes in memory order (red first), SDL's RGBA32. The painter holds a view of
// the pixels only: the caller owns them and keeps them alive while it paints.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/DrawList.h"

namespace makiru {

struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next
};

// A colour channel as a byte, the way both painters turn draw-list colours into pixels.
std::uint8_t ColorByte(float channel);

class FlatRasteriser {
 public:
  static constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

  explicit FlatRasteriser(PixelTarget target) : _target(target) {}

  // Sets every pixel (the clip does not apply), as clearing a renderer does.
  void Fill(std::uint32_t pixel);
  // Paints the batch's triangles inside its clip, if any.
  void Paint(const TriangleBatch& batch);

  const PixelTarget& Target() const { return _target; }

  // One pixel as the bytes of a colour, red first.
  static std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

 private:
  struct Corner {
    float x, y;
    std::uint32_t color;
  };
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
  };

  void PaintTriangle(const Corner& a, const Corner& b, const Corner& c);
  void FillRectangle(float x, float y, float width, float height, std::uint32_t color);
  int RemapCorner(const int previous[3], int k) const;

  PixelTarget _target;
  Box _clip;
  std::vector<Corner> _corners;
};

}  // namespace makiru
