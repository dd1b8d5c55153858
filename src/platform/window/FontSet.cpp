/*
 * Finds the two font files and opens them on demand, one SDL_ttf font per style, stepped size and
 * outline. Open checks the files up front, so a missing one is reported before any text is drawn.
 * Callers pass a requested size through StepSize first and hand the result to Get, which caches by
 * it.
 */
#include "platform/window/FontSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace makiru {

FontSet::FontSet(std::filesystem::path regular, std::filesystem::path bold)
    : _regular(std::move(regular)), _bold(std::move(bold)) {}

std::filesystem::path FontSet::DefaultFolder() {
  // An empty variable counts as unset.
  if (const char* folder = std::getenv("MAKIRU_FONT_DIR"); folder && *folder) return folder;
  return "/usr/share/fonts/truetype/dejavu";
}

FontSet FontSet::Open(const std::filesystem::path& folder) {
  const auto regular = folder / "DejaVuSans.ttf";
  const auto bold = folder / "DejaVuSans-Bold.ttf";
  for (const auto& file : {regular, bold}) {
    // With an error code, a path that cannot be examined counts as missing instead of throwing a
    // filesystem error.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
      throw FontMissingError("the font " + file.string() +
                             " is missing (install the Debian package fonts-dejavu-core, or "
                             "set MAKIRU_FONT_DIR to a folder holding DejaVuSans.ttf and "
                             "DejaVuSans-Bold.ttf)");
  }
  return FontSet(regular, bold);
}

int FontSet::StepSize(float pixels) {
  const int size = std::max(4, static_cast<int>(std::lround(pixels)));
  // Steps widen as sizes grow: 30 has step 4 and gives (30 + 2) / 4 * 4 = 32, while 100 has step 8
  // and gives 104.
  const int step = size <= 24 ? 1 : size <= 64 ? 4 : size <= 160 ? 8 : 16;
  return (size + step / 2) / step * step;
}

TTF_Font& FontSet::Get(FontStyle style, int steppedSize, FontOutline outline) {
  const auto key = std::make_tuple(style, steppedSize, outline);
  auto it = _fonts.find(key);
  if (it == _fonts.end()) {
    const auto& file = style == FontStyle::Bold ? _bold : _regular;
    SdlFont font{TTF_OpenFont(file.c_str(), steppedSize)};
    if (!font) throw SdlError("cannot open the font " + file.string());
    // The outline is a setting of the font object itself, so rim and plain text need separate
    // entries under the key.
    if (outline == FontOutline::Rim) TTF_SetFontOutline(font.get(), OutlineWidth(steppedSize));
    it = _fonts.emplace(key, std::move(font)).first;
  }
  return *it->second;
}

}  // namespace makiru
