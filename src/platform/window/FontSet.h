#pragma once
// The fonts the renderer writes with: DejaVu Sans, regular and bold, opened at the pixel sizes
// asked for and kept while used.
//
//   FontSet fonts = FontSet::Open(FontSet::DefaultFolder());   // throws FontMissingError
//   TTF_Font& font = fonts.Get(FontStyle::Bold, 48);
//
// Sizes are rounded to a few steps, and the drawer scales the result to the exact size, so
// that a text growing in a tween does not open a font for every frame.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

#include "platform/window/SdlHandles.h"

namespace makiru {

class FontMissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class FontStyle { Regular, Bold };
enum class FontOutline { None, Rim };

class FontSet {
 public:
  // Checks that both faces exist under `folder`, naming the missing file and the package.
  static FontSet Open(const std::filesystem::path& folder);
  // $MAKIRU_FONT_DIR, else Debian's /usr/share/fonts/truetype/dejavu.
  static std::filesystem::path DefaultFolder();

  // The size the font is actually opened at for a requested pixel size.
  static int StepSize(float pixels);
  // The rim's thickness in pixels at a stepped size.
  static int OutlineWidth(int size) { return size / 14 + 1; }
  // Throws SdlError when the file cannot be read as a font.
  TTF_Font& Get(FontStyle style, int steppedSize, FontOutline outline = FontOutline::None);

 private:
  FontSet(std::filesystem::path regular, std::filesystem::path bold);

  std::filesystem::path _regular;
  std::filesystem::path _bold;
  std::map<std::tuple<FontStyle, int, FontOutline>, SdlFont> _fonts;
};

}  // namespace makiru
