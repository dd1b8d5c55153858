/*
 * Renders engine frames into a memory canvas and saves them as PNG. Open prepares SDL, fonts and
 * canvas, or returns the error text; Draw must come before Save for the picture to show a frame.
 * Draw renders straight to the canvas when it can, and otherwise through a second canvas that is
 * scaled into the letterbox.
 */
#include "app/Screenshot.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/window/FontSet.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {

// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares them.
OffscreenCamera::~OffscreenCamera() = default;

std::variant<std::unique_ptr<OffscreenCamera>, std::string> OffscreenCamera::Open(ScreenSize size) {
  std::unique_ptr<OffscreenCamera> camera(new OffscreenCamera());
  try {
    camera->_sdl = std::make_unique<SdlSession>(0);
    camera->_fonts = std::make_unique<FontSet>(FontSet::Open(FontSet::DefaultFolder()));
    camera->_canvas = std::make_unique<OffscreenCanvas>(size.width, size.height, *camera->_fonts);
    camera->_screen = Letterbox(size.width, size.height);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return camera;
}

void OffscreenCamera::Draw(Engine& engine) {
  const Resolution drawing = engine.GetDisplay().CurrentResolution();
  const bool whole = _screen == Viewport{0, 0, _canvas->Width(), _canvas->Height()};
  // A drawing size of zero or less counts as full resolution.
  const bool full = drawing.width <= 0 || drawing.height <= 0 ||
                    (drawing.width >= _screen.width && drawing.height >= _screen.height);
  if (whole && full) {
    _renderer.BuildFrame(engine, _canvas->Width(), _canvas->Height(), _list);
    _canvas->Draw(_list);
    return;
  }
  // Each side is capped on its own: a 300 x 1200 drawing size for a 450 x 975 rectangle gives 300
  // x 975.
  const int width = full ? _screen.width : std::min(drawing.width, _screen.width);
  const int height = full ? _screen.height : std::min(drawing.height, _screen.height);
  // Kept between frames and rebuilt only when the size changes.
  if (!_reduced || _reduced->Width() != width || _reduced->Height() != height)
    _reduced = std::make_unique<OffscreenCanvas>(width, height, *_fonts);
  _renderer.BuildFrame(engine, width, height, _list);
  _reduced->Draw(_list);
  _canvas->DrawScaled(*_reduced, _screen);
}

void OffscreenCamera::Save(const std::filesystem::path& path) const {
  _canvas->SavePng(path);
}

std::string ScreenshotPathProblem(const std::filesystem::path& path) {
  if (path.extension() != ".png" && path.extension() != ".PNG")
    return "the screenshot " + path.string() + " must be a .png file";
  // A bare file name has no parent, so the current folder is checked.
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return "cannot write the screenshot " + path.string() + ": the folder " + folder.string() +
           " does not exist";
  return {};
}

}  // namespace makiru
