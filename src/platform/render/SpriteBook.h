#pragma once
// Sprites described as data: the JSON files under resources/Sprites map sprite names to simple
// patterns in flat colours (flags, badges), drawn from geometry like every other sprite.
//
//   resources/Sprites/Flags.json:
//     { "Flags/fr": { "pattern": "Vertical", "colors": [[0, 0.22, 0.6], [1, 1, 1], [0.8, 0.1,
//     0.15]] } }
//
// Patterns, with the colours they use:
//   Horizontal  stripes from top to bottom, one per colour
//   Vertical    stripes from left to right, one per colour
//   Disc        a field of the first colour with a disc of the second in the middle
//   Cross       a field of the first colour with a cross of the second (and a thinner one of the
//               third inside it, if given), its upright left of the middle
//   Diamond     a field of the first colour, a diamond of the second, a disc of the third
// A name described here wins over the names matched by their words (SpriteShapes.h). A file
// that cannot be read, or an entry with an unknown pattern or no colours, is reported on the
// console and left out.

#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/SpriteShapes.h"

namespace makiru {

class Resources;

enum class SpritePattern { Horizontal, Vertical, Disc, Cross, Diamond };

struct PatternSprite {
  SpritePattern pattern = SpritePattern::Horizontal;
  std::vector<Color> colors;
};

class SpriteBook {
 public:
  static SpriteBook Load(const Resources& resources);

  void Add(std::string name, PatternSprite sprite) {
    _sprites[std::move(name)] = std::move(sprite);
  }
  const PatternSprite* Find(const std::string& name) const;

 private:
  std::map<std::string, PatternSprite> _sprites;
};

// The pattern's pieces in a rectangle (pixels, y down), each tinted with its own colour.
std::vector<SpritePiece> PatternPieces(const PatternSprite& sprite, const PixelRect& rect);

}  // namespace makiru
