#pragma once
// Offscreen pictures of a run: SDL on a memory surface (no window, no display), the frame built
// by the SceneRenderer and saved as a PNG.
//
//   auto camera = OffscreenCamera::Open({450, 975});      // fonts checked before the run
//   if (!camera) return Fail(camera.error());
//   ...
//   camera->Take(engine, "shot.png");                     // throws ScreenshotError

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/CommandLine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/Letterbox.h"

namespace makiru {

class Engine;
class FontSet;
class OffscreenCanvas;
class SdlSession;

class OffscreenCamera {
 public:
  // Starts SDL without video and opens the fonts; the message says what is missing.
  static std::variant<std::unique_ptr<OffscreenCamera>, std::string> Open(ScreenSize size);
  ~OffscreenCamera();

  // Draws the engine's current frame; it is kept for Save. The game's screen fills the
  // largest rectangle of the design aspect that fits the picture (Letterbox), with black bars
  // beside or above and below it, as the window shows it. The frame is drawn at the display's
  // resolution (the quality tuner's drawing resolution) when that is below the rectangle's
  // size, and stretched to the rectangle.
  void Draw(Engine& engine);
  // Writes the last frame drawn; throws ScreenshotError naming the path.
  void Save(const std::filesystem::path& path) const;
  void Take(Engine& engine, const std::filesystem::path& path) {
    Draw(engine);
    Save(path);
  }

 private:
  OffscreenCamera() = default;

  std::unique_ptr<SdlSession> _sdl;
  std::unique_ptr<FontSet> _fonts;
  std::unique_ptr<OffscreenCanvas> _canvas;
  Viewport _screen;
  // The lower-resolution canvas, while the drawing resolution is below the picture's.
  std::unique_ptr<OffscreenCanvas> _reduced;
  SceneRenderer _renderer;
  DrawList _list;
};

// A reason the screenshot cannot be written there, checked before the run; empty if none.
std::string ScreenshotPathProblem(const std::filesystem::path& path);

}  // namespace makiru
