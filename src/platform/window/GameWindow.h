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
// The window opens at the design aspect (1125 x 2436) scaled to fit the display. Resized to
// any other shape, it keeps showing the whole portrait screen: the largest rectangle of the
// design aspect that fits (Letterbox), centred, with black bars beside or above and below it.
// That rectangle's size in pixels is reported as the display's resolution whenever the window
// changes size. The engine's screen size is the display's resolution: when the kit sets a
// smaller one (the quality levels), the frame is drawn at that size and scaled to the
// rectangle, which keeps its own size. The mouse is the finger: left button down, motion while
// held, and up become EventSystem pointer input in engine pixels (y up), measured in the
// rectangle; a press on a bar presses nothing. Escape is the back button. Closing the window calls
// Engine::Quit, as the application does when it ends; losing or regaining the keyboard focus calls
// NotifyFocus, and minimising or restoring calls NotifyPause.

#include <functional>
#include <string>

#include "platform/device/Display.h"
#include "platform/render/DrawList.h"
#include "platform/window/Letterbox.h"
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
  // Paints the frame and shows it.
  void Present(const DrawList& list);
  // Follows the engine's vertical sync count (0 off, otherwise on).
  void SetVSync(int count);

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Where the game's screen sits in the window's pixels.
  const Viewport& ScreenArea() const { return _viewport; }
  // The size the frame is drawn at: the display's resolution (the engine's screen size).
  int DrawingWidth() const { return _drawing.width; }
  int DrawingHeight() const { return _drawing.height; }
  // Called for the back button (Escape).
  void SetOnBack(std::function<void()> onBack) { _onBack = std::move(onBack); }

 private:
  void RefreshSize();
  // Follows the display's resolution: the engine's screen size and the drawing size.
  void FollowResolution();
  // Window points to pixels of the window's drawable.
  Vector2 ToPixels(int x, int y) const;
  // Window points to the engine's screen pixels (y up), measured in the game's rectangle.
  Vector2 ToScreen(int x, int y) const;

  Engine* _engine;
  SdlWindow _window;
  SdlRenderer _renderer;
  std::unique_ptr<SdlDrawer> _drawer;
  // The frame drawn at a resolution other than the window's, scaled to the window.
  SdlTexture _scaled;
  Resolution _drawing;
  Viewport _viewport;
  std::function<void()> _onBack;
  int _width = 0;
  int _height = 0;
  int _vsync = -1;
  bool _pressed = false;
  bool _minimised = false;
};

}  // namespace makiru
