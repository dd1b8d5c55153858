/*
 * Draws the interface into a DrawList, element by element in the order the event system gives.
 * AddInterface skips elements that are not drawn or fully transparent, then sends images through
 * AddImage and texts through TextItemOf. Both convert rectangles with ToPixels, so shapes, boxes
 * and clips reach the list in target pixels. Each element sets its own clip before it adds
 * anything, and the clip is cleared at the end.
 */
#include "platform/render/UiPass.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/PolygonClip.h"
#include "platform/render/SpriteBook.h"
#include "platform/render/SpriteShapes.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

// Interface rectangles have y up from the bottom of the screen; the draw list has y down.
PixelRect ToPixels(const Rect& r, const TargetScale& s) {
  // The top edge becomes the pixel y: with a targetHeight of 2436 and a scale of 1, a rectangle at
  // y 100 of height 50 starts at 2436 - 150 = 2286.
  return {r.x * s.x, s.targetHeight - (r.y + r.height) * s.y, r.width * s.x, r.height * s.y};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give a size of 0, never a negative one; AddImage then draws
  // nothing.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) {
  return {std::min(1.0f, a.r * b.r), std::min(1.0f, a.g * b.g), std::min(1.0f, a.b * b.b),
          a.a * b.a};
}

// Pixels per unit of the element's own rectangle: the canvas scale with every scale above.
float UnitScale(const Graphic& graphic, const UiElement& element, const TargetScale& s) {
  // The screen rectangle already holds the scales, so dividing by the local height recovers them:
  // local height 100, shown 150 high with s.y 2, gives 3. The width steps in when the height is 0,
  // which avoids a division by zero.
  const Rect local = graphic.GetRectTransform().GetRect();
  if (local.height > 0) return element.screenRect.height * s.y / local.height;
  if (local.width > 0) return element.screenRect.width * s.x / local.width;
  return s.y;
}

// The pie a radial fill shows, as convex slices in pixels (y down, so clockwise on screen is
// the direction of growing angles).
std::vector<std::vector<Vector2>> RadialFill(const Image& image, const PixelRect& r) {
  // The second modulo brings negative origins into the tables' range 0 to 3 as well: -1 becomes 3.
  const int origin = ((image.FillOrigin() % 4) + 4) % 4;
  const bool clockwise = image.FillClockwise();
  const float fill = image.FillAmount();
  const Vector2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // At least as long as the distance from any center below to any corner.
  const float diagonal = std::sqrt(r.width * r.width + r.height * r.height);
  const float half = 0.5f * kPi;
  Vector2 center = middle;
  float start = 0, span = 0;
  switch (image.FillMethod()) {
    case FillMethod::Radial360: {
      // With y down, these angles point to the bottom, right, top and left, for origins 0 to 3.
      const float starts[] = {half, 0, -half, kPi};
      start = starts[origin];
      span = 2 * kPi;
      break;
    }
    case FillMethod::Radial180: {
      const Vector2 centers[] = {
          {middle.x, r.y + r.height}, {r.x, middle.y}, {middle.x, r.y}, {r.x + r.width, middle.y}};
      // Each half turn starts along the edge that holds its center: origin 0, the middle of the
      // bottom edge, starts pointing left and sweeps over the top to the right.
      const float starts[] = {kPi, -half, 0, half};
      center = centers[origin];
      start = starts[origin];
      span = kPi;
      break;
    }
    default: {
      const Vector2 corners[] = {
          {r.x, r.y + r.height}, {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}};
      // From a corner a quarter turn covers the whole rectangle: origin 0, the bottom left, starts
      // upward and ends pointing right.
      const float starts[] = {-half, 0, half, kPi};
      center = corners[origin];
      start = starts[origin];
      span = half;
      break;
    }
  }
  // The same sector is swept back from its other end: origin 0 of Radial180 then starts at 2 *
  // kPi, pointing right, with a span of -kPi.
  if (!clockwise) {
    start += span;
    span = -span;
  }
  return PieSlices(center, diagonal, start, span * fill);
}

}  // namespace

void AddImage(const Image& image, const UiElement& element, const SpriteBook& sprites,
              const TargetScale& scale, DrawList& list) {
  const PixelRect rect = ToPixels(element.screenRect, scale);
  PixelRect clip = ToPixels(element.clipRect, scale);
  const bool radial =
      image.FillMethod() != FillMethod::Horizontal && image.FillMethod() != FillMethod::Vertical;
  if (image.FillAmount() <= 0) return;
  // A straight fill only narrows the clip, so the pieces keep the shape of the full rectangle
  // instead of being squeezed into the filled part.
  if (!radial) clip = Intersect(clip, ToPixels(image.FilledRect(element.screenRect), scale));
  if (clip.width <= 0 || clip.height <= 0) return;
  list.SetClip(clip);
  const PatternSprite* described = sprites.Find(image.Sprite());
  const auto pieces = described
                          ? PatternPieces(*described, rect)
                          : SpritePieces(image.Sprite(), rect, UnitScale(image, element, scale));
  const bool partial = radial && image.FillAmount() < 1;
  const auto slices = partial ? RadialFill(image, rect) : std::vector<std::vector<Vector2>>{};
  for (const SpritePiece& piece : pieces) {
    const Color color = Multiply(element.color, piece.tint);
    if (color.a <= 0) continue;
    if (!partial) {
      list.AddConvexPolygon(piece.polygon, color);
      continue;
    }
    // Piece and slice are both convex, so their overlap is too, as AddConvexPolygon needs.
    for (const auto& slice : slices) list.AddConvexPolygon(ClipConvex(piece.polygon, slice), color);
  }
}

TextItem TextItemOf(const Text& text, const UiElement& element, const TargetScale& scale) {
  TextItem item;
  item.text = text.GetText();
  item.box = ToPixels(element.screenRect, scale);
  item.pixelHeight = static_cast<float>(text.FontSize()) * UnitScale(text, element, scale);
  item.color = element.color;
  // Alignments count row by row, three to a row: 5 gives 5 % 3 = 2, End across, and 5 / 3 = 1,
  // Center down.
  const int anchor = static_cast<int>(text.Alignment());
  const TextAlign aligns[] = {TextAlign::Start, TextAlign::Center, TextAlign::End};
  item.horizontal = aligns[anchor % 3];
  item.vertical = aligns[anchor / 3];
  item.bold = text.Font().find("Regular") == std::string::npos;
  // Light letters get a dark rim, which keeps them readable over the bright sky and images.
  const Color c = element.color;
  // White scores 1 and gets the rim; pure green scores 0.55 and does not. Alpha plays no part.
  item.outline = 0.3f * c.r + 0.55f * c.g + 0.15f * c.b > 0.75f;
  return item;
}

void AddInterface(Engine& engine, const SpriteBook& sprites, const TargetScale& scale,
                  DrawList& list) {
  for (const UiElement& element : engine.Events().DrawList()) {
    if (!element.drawn || element.color.a <= 0) continue;
    if (const auto* image = dynamic_cast<const Image*>(element.graphic)) {
      AddImage(*image, element, sprites, scale, list);
    } else if (const auto* text = dynamic_cast<const Text*>(element.graphic)) {
      if (text->GetText().empty()) continue;
      list.SetClip(ToPixels(element.clipRect, scale));
      list.AddText(TextItemOf(*text, element, scale));
    }
  }
  list.SetClip(std::nullopt);
}

}  // namespace makiru
