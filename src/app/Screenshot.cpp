#include "app/Screenshot.h"

#include "platform/Engine.h"
#include "platform/window/FontSet.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {

OffscreenCamera::~OffscreenCamera() = default;

std::variant<std::unique_ptr<OffscreenCamera>, std::string> OffscreenCamera::Open(ScreenSize size) {
  std::unique_ptr<OffscreenCamera> camera(new OffscreenCamera());
  try {
    camera->_sdl = std::make_unique<SdlSession>(0);
    camera->_fonts = std::make_unique<FontSet>(FontSet::Open(FontSet::DefaultFolder()));
    camera->_canvas = std::make_unique<OffscreenCanvas>(size.width, size.height, *camera->_fonts);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return camera;
}

void OffscreenCamera::Draw(Engine& engine) {
  _renderer.BuildFrame(engine, _canvas->Width(), _canvas->Height(), _list);
  _canvas->Draw(_list);
}

void OffscreenCamera::Save(const std::filesystem::path& path) const {
  _canvas->SavePng(path);
}

std::string ScreenshotPathProblem(const std::filesystem::path& path) {
  if (path.extension() != ".png" && path.extension() != ".PNG")
    return "the screenshot " + path.string() + " must be a .png file";
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return "cannot write the screenshot " + path.string() + ": the folder " + folder.string() +
           " does not exist";
  return {};
}

}  // namespace makiru
