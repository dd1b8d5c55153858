#pragma once
// The background behind the world: each sky material name maps to a soft vertical gradient.
//
//   SkyGradient sky = SkyFor(engine.SkyMaterial());     // "Sky_2" → a sunset
//
// Names ending in a number pick from the palette by that number (Sky_1 the first entry), so
// levels that count up their skies cycle through the palette; other names pick by a hash of
// the name, and an empty name gets the first entry. The same name always gives the same sky.

#include <string_view>

#include "platform/Math.h"

namespace makiru {

struct SkyGradient {
  Color top;
  Color middle;
  Color bottom;
};

SkyGradient SkyFor(std::string_view material);

}  // namespace makiru
