#pragma once
// Where the game's portrait screen sits in a window or picture of any shape: the largest
// rectangle of the design aspect (1125 x 2436) that fits, centred, with bars at the sides of a
// wide area and above and below a tall one. The game lays itself out for that rectangle only,
// so a landscape window shows the whole portrait screen instead of stretching the interface
// over the board.
//
//   const Viewport screen = Letterbox(1280, 1024);   // {403, 0, 473, 1024}: bars left and right
//   engine.SetScreenSize(screen.width, screen.height);
//
// An area within a pixel of the design aspect is used whole: rounding never leaves a bar of
// one pixel, and a window opened at the design aspect is its own screen.

namespace makiru {

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(float px, float py) const {
    return px >= static_cast<float>(x) && px < static_cast<float>(x + width) &&
           py >= static_cast<float>(y) && py < static_cast<float>(y + height);
  }
  bool operator==(const Viewport&) const = default;
};

// Sizes of zero or less give an empty viewport.
Viewport Letterbox(int width, int height, int designWidth = 1125, int designHeight = 2436);

}  // namespace makiru
