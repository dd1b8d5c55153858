#pragma once
// What an interface image looks like: sprite names map to shapes drawn from geometry, so the
// interface needs no picture files.
//
//   for (const SpritePiece& piece : SpritePieces("UI/ButtonGreen", rect)) ...
//
// The name is matched by the words it contains, ignoring case, first match wins:
//   (no sprite)                               a plain rectangle (dimming layers, flat fills)
//   hand, finger, pointer                     a pointing hand (the hints)
//   star                                      a five-pointed star
//   arrow                                     an arrow pointing up
//   lock                                      a padlock
//   bar, fill, pill, progress, gauge          a pill: a rectangle with fully round ends
//   button, btn                               a rounded button with a darker lip under it
//   coin, money, cash, currency               a gold coin
//   circle, oval, dot, knob, ring             an ellipse filling the rectangle
//   any other name                            a rounded rectangle (panels, frames, slots)
// Each piece is a convex polygon in pixels (y down) with a tint that the image's colour
// multiplies, so a white image shows a coin gold and a green one shows a green button.

#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawList.h"

namespace makiru {

struct SpritePiece {
  std::vector<Vector2> polygon;
  Color tint = Color::White();
};

enum class SpriteKind { Rect, Hand, Coin, Star, Arrow, Lock, Ellipse, Pill, Button, Rounded };

SpriteKind SpriteKindOf(std::string_view sprite);
// `scale` is pixels per interface unit; it keeps rounded corners of large panels modest.
std::vector<SpritePiece> SpritePieces(std::string_view sprite, const PixelRect& rect,
                                      float scale = 1);

// Corners of a rectangle rounded by `radius` pixels, clockwise from the top-left corner.
std::vector<Vector2> RoundedRect(const PixelRect& rect, float radius, int stepsPerCorner = 6);
std::vector<Vector2> Ellipse(Vector2 center, Vector2 radii, int steps = 40);

}  // namespace makiru
