/*
 * Picks a gradient from a fixed palette: SkyFor turns the name's trailing digits, or else a hash
 * of the whole name, into an index and wraps it to the palette's size.
 */
#include "platform/render/SkyPalette.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace makiru {
namespace {

constexpr Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, 1};
}

constexpr std::array<SkyGradient, 6> kPalette{{
    {Rgb(120, 190, 245), Rgb(178, 222, 250), Rgb(236, 246, 252)},  // clear morning
    {Rgb(255, 150, 120), Rgb(255, 196, 150), Rgb(255, 232, 196)},  // sunset
    {Rgb(150, 130, 220), Rgb(205, 170, 230), Rgb(250, 214, 226)},  // dusk
    {Rgb(100, 200, 190), Rgb(170, 228, 210), Rgb(232, 248, 232)},  // mint
    {Rgb(250, 170, 200), Rgb(252, 206, 220), Rgb(255, 238, 232)},  // blossom
    {Rgb(90, 150, 220), Rgb(140, 196, 236), Rgb(214, 236, 246)},   // deep sky
}};

}  // namespace

SkyGradient SkyFor(std::string_view material) {
  std::size_t end = material.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(material[end - 1]))) --end;
  std::size_t index = 0;
  if (end < material.size()) {
    std::size_t number = 0;
    // Reads at most the first six of the trailing digits, so the number cannot overflow.
    for (std::size_t i = end; i < material.size() && i < end + 6; ++i)
      number = number * 10 + static_cast<std::size_t>(material[i] - '0');
    // Numbers count from 1: Sky_2 gives index 1, and Sky_7 gives 6, which wraps to 0. Zero takes
    // the first entry, as subtracting 1 would wrap the unsigned value.
    index = number == 0 ? 0 : number - 1;
  } else {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    std::size_t hash = 2166136261u;
    for (const char c : material) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    index = material.empty() ? 0 : hash;
  }
  return kPalette[index % kPalette.size()];
}

}  // namespace makiru
