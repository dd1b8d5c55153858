/*
 * Keeps a picture in one RGBA32 memory surface that both painters share: the software renderer
 * draws into it, and the flat rasteriser, when chosen, writes its pixels directly. Scaling, saving
 * and reading a pixel work on that same surface, so they see whatever was drawn last.
 */
#include "platform/window/OffscreenCanvas.h"

#include <png.h>

#include <cstring>

namespace makiru {

OffscreenCanvas::OffscreenCanvas(int width, int height, FontSet& fonts, OffscreenPainter painter)
    : _surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)) {
  if (!_surface) throw SdlError("cannot make an offscreen picture of that size");
  _renderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
  if (!_renderer) throw SdlError("cannot make the offscreen renderer");
  // The rasteriser holds a bare pointer into the surface's pixels, and its row step counts pixels,
  // hence pitch / 4. For the SDL painter it stays null, and the drawer then sends triangles to the
  // renderer.
  if (painter == OffscreenPainter::Flat)
    _triangles = std::make_unique<FlatRasteriser>(
        PixelTarget{static_cast<std::uint32_t*>(_surface->pixels), _surface->w, _surface->h,
                    _surface->pitch / 4});
  _drawer = std::make_unique<SdlDrawer>(*_renderer, fonts, _triangles.get());
}

void OffscreenCanvas::DrawScaled(const OffscreenCanvas& source) {
  // Without blending the source's pixels, alpha included, replace those here instead of mixing
  // with them. The mode stays set on the source surface.
  SDL_SetSurfaceBlendMode(source._surface.get(), SDL_BLENDMODE_NONE);
  if (SDL_BlitScaled(source._surface.get(), nullptr, _surface.get(), nullptr) != 0)
    throw SdlError("cannot scale the picture");
}

void OffscreenCanvas::DrawScaled(const OffscreenCanvas& source, const Viewport& area) {
  SDL_FillRect(_surface.get(), nullptr, SDL_MapRGBA(_surface->format, 0, 0, 0, 255));
  SDL_SetSurfaceBlendMode(source._surface.get(), SDL_BLENDMODE_NONE);
  // A local copy, because SDL may write the clipped rectangle back into it.
  SDL_Rect to{area.x, area.y, area.width, area.height};
  if (SDL_BlitScaled(source._surface.get(), nullptr, _surface.get(), &to) != 0)
    throw SdlError("cannot scale the picture");
}

void OffscreenCanvas::SavePng(const std::filesystem::path& path) const {
  // The pixels are written as they are (RGBA32 is libpng's RGBA), with libpng's fast setting:
  // no row filters and a light compression, several times quicker than its default for a file
  // about a fifth larger.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(_surface->w);
  image.height = static_cast<png_uint_32>(_surface->h);
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // The row stride counts components, which are single bytes here, so the pitch fits as it is.
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, _surface->pixels, _surface->pitch, nullptr);
  const std::string reason = image.message;
  png_image_free(&image);
  if (!written)
    throw ScreenshotError("cannot write the screenshot " + path.string() + ": " + reason);
}

SDL_Color OffscreenCanvas::PixelAt(int x, int y) const {
  Uint32 pixel = 0;
  // Rows are stepped by pitch, in bytes; x and y must lie inside the picture, with y counted down
  // from the top.
  const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
  std::memcpy(&pixel, row + x * 4, sizeof pixel);
  SDL_Color color{};
  SDL_GetRGBA(pixel, _surface->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

}  // namespace makiru
