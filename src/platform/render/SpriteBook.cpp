/*
 * Reads named patterns from JSON and turns them into coloured polygons. Load fills a book through
 * Add, one entry at a time, Find hands out a stored pattern, and PatternPieces lays that pattern
 * out in a rectangle. The pieces overlap and must be drawn in the order returned, field first.
 */
#include "platform/render/SpriteBook.h"

#include <algorithm>
#include <filesystem>

#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/Resources.h"

namespace makiru {
namespace {

std::optional<SpritePattern> PatternNamed(const std::string& name) {
  if (name == "Horizontal") return SpritePattern::Horizontal;
  if (name == "Vertical") return SpritePattern::Vertical;
  if (name == "Disc") return SpritePattern::Disc;
  if (name == "Cross") return SpritePattern::Cross;
  if (name == "Diamond") return SpritePattern::Diamond;
  return std::nullopt;
}

// With radius 0 RoundedRect returns just the four corners.
std::vector<Vector2> Box(float x, float y, float w, float h) {
  return RoundedRect({x, y, w, h}, 0);
}

}  // namespace

SpriteBook SpriteBook::Load(const Resources& resources) {
  SpriteBook book;
  const auto folder = resources.Root() / "Sprites";
  std::error_code error;
  // A missing folder is no error: the book stays empty. The error_code overload reports failure
  // without throwing.
  if (!std::filesystem::is_directory(folder, error)) return book;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting settles which entry wins when two files share a name:
  // Add overwrites, so the later path does.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const auto json = resources.LoadJson("Sprites/" + file.stem().string());
    if (!json || !json->is_object()) continue;
    for (const auto& [name, entry] : json->items()) {
      // Caught per entry, so a missing field or a wrong type costs only that sprite. The sprite is
      // added last, so a half-read one never enters the book.
      try {
        const auto pattern = PatternNamed(entry.at("pattern").get<std::string>());
        if (!pattern) throw std::invalid_argument("an unknown pattern");
        PatternSprite sprite{*pattern, {}};
        for (const Json& c : entry.at("colors"))
          sprite.colors.push_back({c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                                   c.size() > 3 ? c.at(3).get<float>() : 1});
        // PatternPieces relies on at least one colour: its fallback index is size() - 1, which
        // would wrap for an empty list.
        if (sprite.colors.empty()) throw std::invalid_argument("no colours");
        book.Add(name, std::move(sprite));
      } catch (const std::exception& problem) {
        Console::Error("Sprites: \"" + name + "\" in " + file.string() + " is left out (" +
                       problem.what() + ")");
      }
    }
  }
  return book;
}

// The pointer leads into the map and stays valid while other names are added; null means the name
// is not described.
const PatternSprite* SpriteBook::Find(const std::string& name) const {
  const auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : &it->second;
}

std::vector<SpritePiece> PatternPieces(const PatternSprite& sprite, const PixelRect& r) {
  const auto& c = sprite.colors;
  // An index past the end takes the last colour, so a Disc with one colour paints the disc like
  // its field.
  auto color = [&](std::size_t i) { return c[std::min(i, c.size() - 1)]; };
  std::vector<SpritePiece> pieces;
  const float n = static_cast<float>(c.size());
  switch (sprite.pattern) {
    case SpritePattern::Horizontal:
      // Three colours in a height of 90 give stripes starting at 0, 30 and 60, each 30 high.
      for (std::size_t i = 0; i < c.size(); ++i)
        pieces.push_back(
            {Box(r.x, r.y + r.height * static_cast<float>(i) / n, r.width, r.height / n), c[i]});
      break;
    case SpritePattern::Vertical:
      for (std::size_t i = 0; i < c.size(); ++i)
        pieces.push_back(
            {Box(r.x + r.width * static_cast<float>(i) / n, r.y, r.width / n, r.height), c[i]});
      break;
    case SpritePattern::Disc:
      pieces.push_back({Box(r.x, r.y, r.width, r.height), color(0)});
      // Both radii come from the height, which keeps the disc round in a wide rectangle: height
      // 100 gives radius 30.
      pieces.push_back({Ellipse({r.x + r.width * 0.5f, r.y + r.height * 0.5f},
                                {r.height * 0.3f, r.height * 0.3f}),
                        color(1)});
      break;
    case SpritePattern::Cross: {
      pieces.push_back({Box(r.x, r.y, r.width, r.height), color(0)});
      const float upright = r.x + r.width * 0.36f;
      // The wide band goes first so that the thin one lies on it: 24 and 12 pixels at height 100.
      // A missing colour ends the loop instead of repeating the last one.
      for (const auto& [share, index] : {std::pair{0.24f, 1u}, std::pair{0.12f, 2u}}) {
        if (index >= c.size()) break;
        const float t = r.height * share;
        pieces.push_back({Box(r.x, r.y + (r.height - t) * 0.5f, r.width, t), c[index]});
        pieces.push_back({Box(upright - t * 0.5f, r.y, t, r.height), c[index]});
      }
      break;
    }
    case SpritePattern::Diamond:
      pieces.push_back({Box(r.x, r.y, r.width, r.height), color(0)});
      pieces.push_back({{{r.x + r.width * 0.5f, r.y + r.height * 0.1f},
                         {r.x + r.width * 0.92f, r.y + r.height * 0.5f},
                         {r.x + r.width * 0.5f, r.y + r.height * 0.9f},
                         {r.x + r.width * 0.08f, r.y + r.height * 0.5f}},
                        color(1)});
      pieces.push_back({Ellipse({r.x + r.width * 0.5f, r.y + r.height * 0.5f},
                                {r.height * 0.22f, r.height * 0.22f}),
                        color(2)});
      break;
  }
  return pieces;
}

}  // namespace makiru
