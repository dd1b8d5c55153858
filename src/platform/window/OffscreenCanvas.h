#pragma once
// A picture drawn without a window or display: a software renderer on a memory surface, saved
// as a PNG.
//
//   SdlSession sdl(0);                       // no video device needed
//   FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
//   OffscreenCanvas canvas(450, 975, fonts);
//   canvas.Draw(list);
//   canvas.SavePng("shot.png");              // throws ScreenshotError naming the path

#include <filesystem>
#include <stdexcept>

#include "platform/render/DrawList.h"
#include "platform/window/SdlDrawer.h"

namespace makiru {

class ScreenshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OffscreenCanvas {
 public:
  // Throws SdlError when the surface or its renderer cannot be made.
  OffscreenCanvas(int width, int height, FontSet& fonts);

  void Draw(const DrawList& list) { _drawer->Draw(list); }
  void SavePng(const std::filesystem::path& path) const;

  int Width() const { return _surface->w; }
  int Height() const { return _surface->h; }
  // The colour of one pixel, for checks of what was drawn.
  SDL_Color PixelAt(int x, int y) const;

 private:
  SdlSurface _surface;
  SdlRenderer _renderer;
  std::unique_ptr<SdlDrawer> _drawer;
};

}  // namespace makiru
