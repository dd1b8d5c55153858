#pragma once
// A picture drawn without a window or display: a memory surface that a FlatRasteriser paints
// the triangles into, the texts laid over by the drawer (SDL's software renderer copies the few
// it clips while stretching), saved as a PNG.
//
//   SdlSession sdl(0);                       // no video device needed
//   FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
//   OffscreenCanvas canvas(450, 975, fonts);
//   canvas.Draw(list);
//   canvas.SavePng("shot.png");              // throws ScreenshotError naming the path
//
// OffscreenPainter::Sdl leaves the triangles and every text to SDL's software renderer: the
// same picture, many times slower, kept to compare the two.

#include <filesystem>
#include <stdexcept>

#include "platform/render/DrawList.h"
#include "platform/window/Letterbox.h"
#include "platform/window/SdlDrawer.h"

namespace makiru {

class ScreenshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class OffscreenPainter { Flat, Sdl };

class OffscreenCanvas {
 public:
  // Throws SdlError when the surface or its renderer cannot be made.
  OffscreenCanvas(int width, int height, FontSet& fonts,
                  OffscreenPainter painter = OffscreenPainter::Flat);

  void Draw(const DrawList& list) { _drawer->Draw(list); }
  // Covers the whole picture with `source`, stretched to this size: a picture drawn at a
  // lower resolution, shown at this one.
  void DrawScaled(const OffscreenCanvas& source);
  // Stretches `source` over `area` and paints the rest of the picture black: the game's
  // portrait screen in a picture of another shape (Letterbox).
  void DrawScaled(const OffscreenCanvas& source, const Viewport& area);
  void SavePng(const std::filesystem::path& path) const;

  int Width() const { return _surface->w; }
  int Height() const { return _surface->h; }
  // The colour of one pixel, for checks of what was drawn.
  SDL_Color PixelAt(int x, int y) const;
  // The picture's pixels (RGBA32), as drawn last.
  const SDL_Surface& Surface() const { return *_surface; }

 private:
  SdlSurface _surface;
  SdlRenderer _renderer;
  std::unique_ptr<FlatRasteriser> _triangles;
  std::unique_ptr<SdlDrawer> _drawer;
};

}  // namespace makiru
