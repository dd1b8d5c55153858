#pragma once
// The game's window on the desktop: a resizable portrait window whose contents a SdlDrawer
// paints, and whose events become the engine's input and application notifications.
//
//   SdlSession sdl(SDL_INIT_VIDEO);                       // throws SdlError without a display
//   GameWindow window(engine, fonts, {.title = "Makiru"});
//   while (!engine.QuitRequested()) {
//     window.PumpEvents();                                 // input, resize, focus, close
//     engine.Step(realSeconds);
//     window.Present(list);
//   }
//
// The window opens at the design aspect (1125 x 2436) scaled to fit the display, and reports
// its drawable size to the engine as the screen size whenever it changes. The mouse is the
// finger: left button down, motion while held, and up become EventSystem pointer input in
// engine pixels (y up). Escape is the back button. Closing the window calls Engine::Quit, as
// the application does when it ends; losing or regaining the keyboard focus calls
// NotifyFocus, and minimising or restoring calls NotifyPause.

#include <functional>
#include <string>

#include "platform/device/Display.h"
#include "platform/render/DrawList.h"
#include "platform/window/SdlDrawer.h"

namespace makiru {

class Engine;

struct WindowOptions {
  std::string title = "Makiru";
  int designWidth = 1125;
  int designHeight = 2436;
  // Share of the display's usable height the window takes at first.
  float displayShare = 0.9f;
};

class GameWindow {
 public:
  GameWindow(Engine& engine, FontSet& fonts, const WindowOptions& options);

  // Handles every pending event; returns after the queue is empty, never waits.
  void PumpEvents();
  // Paints the frame and shows it. A frame built at a `drawing` size below the window's is
  // painted at that size and stretched over the window, so a lower drawing resolution costs
  // less to paint.
  void Present(const DrawList& list);
  void Present(const DrawList& list, Resolution drawing);
  // The size a window opens at: the design aspect, scaled to fit the display.
  static Resolution FittedSize(const WindowOptions& options);
  // Follows the engine's vertical sync count (0 off, otherwise on).
  void SetVSync(int count);

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Called for the back button (Escape).
  void SetOnBack(std::function<void()> onBack) { _onBack = std::move(onBack); }

 private:
  void RefreshSize();
  Vector2 ToScreen(int x, int y) const;

  Engine* _engine;
  SdlWindow _window;
  SdlRenderer _renderer;
  // The frame's canvas when it is drawn below the window's size.
  SdlTexture _reduced;
  Resolution _reducedSize;
  std::unique_ptr<SdlDrawer> _drawer;
  std::function<void()> _onBack;
  int _width = 0;
  int _height = 0;
  int _vsync = -1;
  bool _pressed = false;
  bool _minimised = false;
};

}  // namespace makiru
