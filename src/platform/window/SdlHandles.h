#pragma once
// Owning handles for SDL resources: each releases its resource with the matching SDL call,
// so no code path leaks a window, renderer, texture, surface or font.
//
//   SdlSurface surface{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)};
//   if (!surface) return Error(SDL_GetError());

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace makiru {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SdlFont = std::unique_ptr<TTF_Font, SdlDeleter>;

// A failure of SDL that the caller cannot go on from (no display, no font, no memory); the
// message names what was attempted and SDL's reason.
class SdlError : public std::runtime_error {
 public:
  explicit SdlError(const std::string& what) : std::runtime_error(what + ": " + SDL_GetError()) {}
};

// SDL and SDL_ttf initialised for as long as it lives; `subsystems` as for SDL_Init (0 for
// offscreen drawing, which needs no video device). With video, a session that would only get
// SDL's stand-in drivers ("offscreen", "dummy", which SDL falls back to without a display) is
// refused with an SdlError, since nobody could see or use such a window.
class SdlSession {
 public:
  explicit SdlSession(Uint32 subsystems);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace makiru
