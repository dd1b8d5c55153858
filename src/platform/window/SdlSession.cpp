/*
 * Starts SDL and then SDL_ttf; a failure after SDL's start undoes it before throwing, because a
 * constructor that throws never has its destructor run.
 */
#include "platform/window/SdlHandles.h"

#include <string_view>

namespace makiru {

SdlSession::SdlSession(Uint32 subsystems) {
  if (SDL_Init(subsystems) != 0) throw SdlError("cannot start SDL");
  if (subsystems & SDL_INIT_VIDEO) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy") {
      SDL_Quit();
      // Set after SDL_Quit, so that SdlError, which appends SDL_GetError(), carries this reason.
      SDL_SetError("no display to show a window on (is DISPLAY or WAYLAND_DISPLAY set?)");
      throw SdlError("cannot open a window");
    }
  }
  if (TTF_Init() != 0) {
    SDL_Quit();
    throw SdlError("cannot start SDL_ttf");
  }
}

SdlSession::~SdlSession() {
  TTF_Quit();
  SDL_Quit();
}

}  // namespace makiru
