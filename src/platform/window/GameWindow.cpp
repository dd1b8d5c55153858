/*
 * Polls SDL's events into engine calls and paints draw lists into the window. Two sizes steer
 * both: the renderer's output, whose letterboxed part is the viewport, and the drawing resolution
 * read from the engine's display. RefreshSize updates the first and resets the second to match;
 * FollowResolution then hands the drawing size to the engine. Pointer positions and presented
 * frames are both mapped through this pair.
 */
#include "platform/window/GameWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/EventSystem.h"

namespace makiru {

GameWindow::GameWindow(Engine& engine, FontSet& fonts, const WindowOptions& options)
    : _engine(&engine) {
  SDL_Rect usable{0, 0, options.designWidth, options.designHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The tighter side decides. With 1920 x 1040 usable and a share of 0.9, the height gives 936 /
  // 2436 = 0.384 and the width 1.536, so the window opens at 432 x 936.
  const float fit = std::min(static_cast<float>(usable.h) * options.displayShare /
                                 static_cast<float>(options.designHeight),
                             static_cast<float>(usable.w) * options.displayShare /
                                 static_cast<float>(options.designWidth));
  const int height = std::max(200, static_cast<int>(std::lround(options.designHeight * fit)));
  const int width =
      std::max(92, static_cast<int>(std::lround(static_cast<float>(height) * options.designWidth /
                                                static_cast<float>(options.designHeight))));
  _window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!_window) throw SdlError("cannot open the window");
  _renderer.reset(SDL_CreateRenderer(_window.get(), -1, 0));
  if (!_renderer) throw SdlError("cannot draw into the window");
  _drawer = std::make_unique<SdlDrawer>(*_renderer, fonts);
  // The stored size is still 0 x 0, so this first call gets past the unchanged-size test and gives
  // the engine its screen size before any frame.
  RefreshSize();
}

void GameWindow::RefreshSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(_renderer.get(), &w, &h) != 0)
    SDL_GetWindowSize(_window.get(), &w, &h);
  // An empty size keeps the last good one. An unchanged size must stop here too, or a repeated
  // event would overwrite a smaller resolution chosen since.
  if (w <= 0 || h <= 0 || (w == _width && h == _height)) return;
  _width = w;
  _height = h;
  _viewport = Letterbox(w, h);
  // A new window size is a new screen: a quality level's share of the old one no longer fits.
  _engine->GetDisplay().SetResolution({_viewport.width, _viewport.height});
  FollowResolution();
}

void GameWindow::FollowResolution() {
  Resolution wanted = _engine->GetDisplay().CurrentResolution();
  if (wanted.width <= 0 || wanted.height <= 0) wanted = {_viewport.width, _viewport.height};
  if (wanted == _drawing) return;
  _drawing = wanted;
  // The texture has the old drawing size; Present makes a new one when it next needs it.
  _scaled.reset();
  _engine->SetScreenSize(wanted.width, wanted.height);
}

void GameWindow::SetVSync(int count) {
  // Counts above one also become 1. The stored value starts at -1, so the first call reaches SDL
  // even for 0.
  const int wanted = count > 0 ? 1 : 0;
  if (wanted == _vsync) return;
  _vsync = wanted;
  SDL_RenderSetVSync(_renderer.get(), wanted);
}

Vector2 GameWindow::ToPixels(int x, int y) const {
  // Mouse positions are in window points, which the drawable may have more pixels of (high
  // density).
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(_window.get(), &pointsW, &pointsH);
  const float sx = pointsW > 0 ? static_cast<float>(_width) / static_cast<float>(pointsW) : 1;
  const float sy = pointsH > 0 ? static_cast<float>(_height) / static_cast<float>(pointsH) : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

Vector2 GameWindow::ToScreen(int x, int y) const {
  // The frame is drawn at the chosen resolution, which may have fewer pixels than the
  // rectangle it is shown in.
  const Vector2 pixel = ToPixels(x, y);
  const float w = static_cast<float>(_drawing.width), h = static_cast<float>(_drawing.height);
  const float sx = _viewport.width > 0 ? w / static_cast<float>(_viewport.width) : 1;
  const float sy = _viewport.height > 0 ? h / static_cast<float>(_viewport.height) : 1;
  // Scales from the viewport to the drawing size and flips y. With a viewport of {100, 0, 400,
  // 800} drawn at 200 x 400, pixel (300, 200) becomes (100, 300).
  return {(pixel.x - static_cast<float>(_viewport.x)) * sx,
          h - (pixel.y - static_cast<float>(_viewport.y)) * sy};
}

void GameWindow::PumpEvents() {
  // A resolution set since the last call is taken over first, so that the pointer positions below
  // are in the engine's current screen size.
  FollowResolution();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        _engine->Quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          const Vector2 pixel = ToPixels(event.button.x, event.button.y);
          // This leaves the switch with _pressed still false, so the release of such a press is
          // dropped as well.
          if (!_viewport.Contains(pixel.x, pixel.y)) break;
          _pressed = true;
          _engine->Events().PointerDown(ToScreen(event.button.x, event.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        _engine->Events().PointerMove(ToScreen(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // The release is passed on wherever it happens, even over a bar, so a press that began on
        // the screen gets its end.
        if (event.button.button == SDL_BUTTON_LEFT && _pressed) {
          _pressed = false;
          _engine->Events().PointerUp(ToScreen(event.button.x, event.button.y));
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0 && _onBack) _onBack();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            RefreshSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            _engine->NotifyFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            _engine->NotifyFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs each pause with one resume: SDL also sends SHOWN and RESTORED for
            // windows that were not minimised, and those must not resume anything.
            if (!_minimised) _engine->NotifyPause(true);
            _minimised = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (_minimised) _engine->NotifyPause(false);
            _minimised = false;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

void GameWindow::Present(const DrawList& list) {
  // With no bars and no scaling the frame goes straight to the window, without the detour through
  // a texture.
  if (_drawing == Resolution{_width, _height} && _viewport == Viewport{0, 0, _width, _height}) {
    _drawer->Draw(list);
    SDL_RenderPresent(_renderer.get());
    return;
  }
  if (!_scaled) {
    _scaled.reset(SDL_CreateTexture(_renderer.get(), SDL_PIXELFORMAT_RGBA8888,
                                    SDL_TEXTUREACCESS_TARGET, _drawing.width, _drawing.height));
    if (!_scaled) throw SdlError("cannot draw at the chosen resolution");
    SDL_SetTextureScaleMode(_scaled.get(), SDL_ScaleModeLinear);
  }
  if (SDL_SetRenderTarget(_renderer.get(), _scaled.get()) != 0)
    throw SdlError("cannot draw at the chosen resolution");
  _drawer->Draw(list);
  // Back to the window before clearing, or the clear would wipe the frame just drawn. The black it
  // leaves around the viewport forms the bars.
  SDL_SetRenderTarget(_renderer.get(), nullptr);
  SDL_SetRenderDrawColor(_renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(_renderer.get());
  const SDL_Rect area{_viewport.x, _viewport.y, _viewport.width, _viewport.height};
  SDL_RenderCopy(_renderer.get(), _scaled.get(), nullptr, &area);
  SDL_RenderPresent(_renderer.get());
}

}  // namespace makiru
