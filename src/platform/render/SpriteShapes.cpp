/*
 * Builds interface images from convex polygons. SpritePieces asks SpriteKindOf which kind the
 * name's words call for, then fits that kind to the rectangle, using RoundedRect and Ellipse for
 * the curved outlines. Pieces are layered back to front, so their order in each list matters. Hand
 * and Lock scale by the shorter side and keep their proportions; Coin, Star and Arrow stretch with
 * the rectangle.
 */
#include "platform/render/SpriteShapes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace makiru {
namespace {

constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
constexpr Color kGoldDark{0.86f, 0.58f, 0.10f, 1};
constexpr Color kGoldLight{1.0f, 0.90f, 0.45f, 1};
constexpr Color kInk{0.20f, 0.16f, 0.22f, 1};

bool Contains(const std::string& name, std::string_view word) {
  return name.find(word) != std::string::npos;
}

// A grey that scales the image's colour: 0.35 leaves 65% of it.
Color Darker(float by) {
  return {1 - by, 1 - by, 1 - by, 1};
}

// Negative amounts grow the rectangle, which is how Hand makes its outline.
PixelRect Inset(const PixelRect& r, float dx, float dy) {
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

std::vector<SpritePiece> Hand(const PixelRect& r) {
  // A hand seen from the back, pointing up with the index finger; outlined for contrast.
  const float u = std::min(r.width, r.height);
  // Centres a square of side u: in a 100 by 200 rectangle, top lies 50 below r.y.
  const float cx = r.x + r.width * 0.5f, top = r.y + (r.height - u) * 0.5f;
  const PixelRect finger{cx - u * 0.11f, top + u * 0.04f, u * 0.22f, u * 0.53f};
  const PixelRect palm{cx - u * 0.30f, top + u * 0.40f, u * 0.60f, u * 0.50f};
  const PixelRect thumb{cx - u * 0.42f, top + u * 0.50f, u * 0.22f, u * 0.30f};
  const float rim = u * 0.035f;
  std::vector<SpritePiece> pieces;
  // All the outlines go in before any of the white parts; otherwise the ink of one part would cut
  // across its neighbour and the three would not read as one hand.
  for (const PixelRect& part : {finger, palm, thumb})
    pieces.push_back({RoundedRect(Inset(part, -rim, -rim), u * 0.13f), kInk});
  for (const PixelRect& part : {finger, palm, thumb})
    pieces.push_back({RoundedRect(part, u * 0.11f), Color::White()});
  return pieces;
}

std::vector<SpritePiece> Coin(const PixelRect& r) {
  const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const Vector2 radii{r.width * 0.5f, r.height * 0.5f};
  // The back ellipse is shifted down by 0.04 of the radius and scaled to 0.96, so it just touches
  // the bottom edge and shows as a dark rim under the gold face.
  return {{Ellipse(c + Vector2{0, radii.y * 0.04f}, radii * 0.96f), kGoldDark},
          {Ellipse(c - Vector2{0, radii.y * 0.02f}, radii * 0.96f), kGold},
          {Ellipse(c, radii * 0.70f), kGoldDark},
          {Ellipse(c + Vector2{0, radii.y * 0.04f}, radii * 0.64f), kGoldLight}};
}

std::vector<SpritePiece> Star(const PixelRect& r) {
  // The top point reaches half the height up, the lowest points only about 0.4 down, so the centre
  // sits slightly below the middle to even out the margins.
  const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.52f};
  std::array<Vector2, 10> points{};
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is up because y grows downwards, and turns 36 degrees a step;
    // even points are tips, odd ones the notches between them.
    const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
    const float reach = i % 2 == 0 ? 0.5f : 0.22f;
    points[i] = c + Vector2{std::cos(a) * r.width * reach, std::sin(a) * r.height * reach};
  }
  std::vector<SpritePiece> pieces;
  // A star is not convex, so it is split into ten triangles around the centre; the remainder joins
  // the last point to the first.
  for (int i = 0; i < 10; ++i) pieces.push_back({{c, points[i], points[(i + 1) % 10]}, kGold});
  return pieces;
}

std::vector<SpritePiece> Arrow(const PixelRect& r) {
  const float cx = r.x + r.width * 0.5f;
  // The shaft starts at 0.45 of the height and the head ends at 0.5, so the overlap leaves no gap.
  return {{{{cx, r.y}, {r.x + r.width, r.y + r.height * 0.5f}, {r.x, r.y + r.height * 0.5f}}},
          {RoundedRect(
              {cx - r.width * 0.18f, r.y + r.height * 0.45f, r.width * 0.36f, r.height * 0.55f},
              r.width * 0.06f)}};
}

std::vector<SpritePiece> Lock(const PixelRect& r) {
  const float u = std::min(r.width, r.height);
  const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const PixelRect body{c.x - u * 0.38f, c.y - u * 0.05f, u * 0.76f, u * 0.52f};
  // The shackle is a dark ellipse with a smaller ink one inside; the body comes after them to hide
  // their lower halves, and the keyhole goes on top.
  return {{Ellipse({c.x, c.y - u * 0.08f}, {u * 0.28f, u * 0.32f}), Darker(0.35f)},
          {Ellipse({c.x, c.y - u * 0.08f}, {u * 0.16f, u * 0.20f}), kInk},
          {RoundedRect(body, u * 0.08f), Color::White()},
          {Ellipse({c.x, c.y + u * 0.2f}, {u * 0.06f, u * 0.06f}), kInk}};
}

std::vector<SpritePiece> Button(const PixelRect& r) {
  const float radius = std::min(r.height * 0.3f, r.width * 0.5f);
  // At least 2 pixels, so low buttons keep a visible lip: height 20 would otherwise give 1.6.
  const float lip = std::max(2.0f, r.height * 0.08f);
  const PixelRect face{r.x, r.y, r.width, r.height - lip};
  const PixelRect shine{r.x + radius * 0.5f, r.y + lip * 0.6f, r.width - radius,
                        (r.height - lip) * 0.38f};
  // Base and face are the same size, but the base sits one lip lower, so only that strip shows
  // below. The shine's tint above 1 lightens the image's colour.
  return {{RoundedRect({r.x, r.y + lip, r.width, r.height - lip}, radius), Darker(0.28f)},
          {RoundedRect(face, radius), Color::White()},
          {RoundedRect(shine, shine.height * 0.5f), {1.12f, 1.12f, 1.12f, 0.35f}}};
}

}  // namespace

std::vector<Vector2> RoundedRect(const PixelRect& rect, float radius, int stepsPerCorner) {
  // Limits the radius to half the shorter side so that opposite corners cannot cross. Width and
  // height must not be negative, as clamp needs its upper bound at or above the lower.
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  if (radius < 0.5f)
    return {{rect.x, rect.y},
            {rect.x + rect.width, rect.y},
            {rect.x + rect.width, rect.y + rect.height},
            {rect.x, rect.y + rect.height}};
  // Each corner's arc centre and starting angle. With y down, growing angles turn clockwise: the
  // first corner runs from left (pi) to up (1.5 pi). Six steps give seven points a corner, 28 in
  // all.
  const std::array<std::pair<Vector2, float>, 4> corners{{
      {{rect.x + radius, rect.y + radius}, kPi},
      {{rect.x + rect.width - radius, rect.y + radius}, 1.5f * kPi},
      {{rect.x + rect.width - radius, rect.y + rect.height - radius}, 0},
      {{rect.x + radius, rect.y + rect.height - radius}, 0.5f * kPi},
  }};
  std::vector<Vector2> points;
  for (const auto& [center, start] : corners)
    for (int i = 0; i <= stepsPerCorner; ++i) {
      const float a = start + 0.5f * kPi * static_cast<float>(i) / stepsPerCorner;
      points.push_back(center + Vector2{std::cos(a) * radius, std::sin(a) * radius});
    }
  return points;
}

std::vector<Vector2> Ellipse(Vector2 center, Vector2 radii, int steps) {
  std::vector<Vector2> points;
  // Stops short of the full turn, which would repeat the first point.
  for (int i = 0; i < steps; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / steps;
    points.push_back(center + Vector2{std::cos(a) * radii.x, std::sin(a) * radii.y});
  }
  return points;
}

SpriteKind SpriteKindOf(std::string_view sprite) {
  if (sprite.empty()) return SpriteKind::Rect;
  std::string name(sprite);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Rows are tried from the top, so order settles names with several words: "ButtonBar" is a pill.
  // Words match anywhere, even inside longer ones, so a new word can claim existing names.
  const std::pair<std::array<std::string_view, 5>, SpriteKind> table[] = {
      {{"hand", "finger", "pointer"}, SpriteKind::Hand},
      {{"star"}, SpriteKind::Star},
      {{"arrow"}, SpriteKind::Arrow},
      {{"lock"}, SpriteKind::Lock},
      {{"bar", "fill", "pill", "progress", "gauge"}, SpriteKind::Pill},
      {{"button", "btn"}, SpriteKind::Button},
      {{"coin", "money", "cash", "currency"}, SpriteKind::Coin},
      {{"circle", "oval", "dot", "knob", "ring"}, SpriteKind::Ellipse},
  };
  // Unused slots in the word arrays are empty, and an empty word is found in every name, hence the
  // check.
  for (const auto& [words, kind] : table)
    for (const std::string_view word : words)
      if (!word.empty() && Contains(name, word)) return kind;
  return SpriteKind::Rounded;
}

std::vector<SpritePiece> SpritePieces(std::string_view sprite, const PixelRect& r, float scale) {
  // Nothing to draw; this also keeps RoundedRect's size rule.
  if (r.width <= 0 || r.height <= 0) return {};
  switch (SpriteKindOf(sprite)) {
    case SpriteKind::Rect:
      return {{RoundedRect(r, 0)}};
    case SpriteKind::Hand:
      return Hand(r);
    case SpriteKind::Coin:
      return Coin(r);
    case SpriteKind::Star:
      return Star(r);
    case SpriteKind::Arrow:
      return Arrow(r);
    case SpriteKind::Lock:
      return Lock(r);
    case SpriteKind::Ellipse:
      return {{Ellipse({r.x + r.width * 0.5f, r.y + r.height * 0.5f},
                       {r.width * 0.5f, r.height * 0.5f})}};
    case SpriteKind::Pill:
      return {{RoundedRect(r, std::min(r.width, r.height) * 0.5f)}};
    case SpriteKind::Button:
      return Button(r);
    case SpriteKind::Rounded:
      // A fifth of the shorter side, up to 44 interface units: a side of 400 gives 80, cut to 44
      // at scale 1 but kept at scale 2, where the limit is 88.
      return {{RoundedRect(r, std::min(std::min(r.width, r.height) * 0.2f, 44 * scale))}};
  }
  return {};
}

}  // namespace makiru
