#include "platform/window/SdlHandles.h"

namespace makiru {

SdlSession::SdlSession(Uint32 subsystems) {
  if (SDL_Init(subsystems) != 0) throw SdlError("cannot start SDL");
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
