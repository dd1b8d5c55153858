#pragma once
// The arithmetic the offscreen painters share: where each channel sits in a 32-bit pixel of
// RGBA bytes (red first in memory, as SDL's RGBA32), and a pixel dimmed channel by channel with
// the rounding of one of SDL's blends.
//
//   const std::uint32_t under = Dimmed<Rounding::By255>(pixel, 255 - alpha);
//
// Header-only: the painters call these once per pixel.

#include <bit>
#include <cstdint>

namespace makiru::pixel {

inline constexpr bool kLittle = std::endian::native == std::endian::little;
// The shift of red, green, blue and alpha in a pixel.
inline constexpr int kShift[4] = {kLittle ? 0 : 24, kLittle ? 8 : 16, kLittle ? 16 : 8,
                                  kLittle ? 24 : 0};

constexpr std::uint32_t Channel(std::uint32_t pixel, int channel) {
  return (pixel >> kShift[channel]) & 0xFFu;
}

constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r << kShift[0] | g << kShift[1] | b << kShift[2] | a << kShift[3];
}

// How a blend's products are rounded down: SDL's triangles divide by 256, its rectangles and
// copies by 255.
enum class Rounding { By256, By255 };

// Each channel of `target` times keep / 256 (or / 255), rounded down: two channels share one
// multiplication, 16 bits apart.
template <Rounding rounding>
constexpr std::uint32_t Dimmed(std::uint32_t target, std::uint32_t keep) {
  auto lanes = [&](std::uint32_t pair) {
    std::uint32_t x = pair * keep;
    // x / 255 is (x + 1 + x / 256) / 256 for every product of two bytes.
    if constexpr (rounding == Rounding::By255) x += 0x00010001u + ((x >> 8) & 0x00FF00FFu);
    return (x >> 8) & 0x00FF00FFu;
  };
  return lanes(target & 0x00FF00FFu) | lanes((target >> 8) & 0x00FF00FFu) << 8;
}

}  // namespace makiru::pixel
