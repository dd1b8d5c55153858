#pragma once
// A picture in a rectangle: a sprite (by name, resolved by the renderer) tinted by the colour,
// of which FillAmount shows a part.
//
//   auto& bar = object.AddComponent<Image>();
//   bar.SetSprite("UI/ProgressBar");
//   bar.SetFillMethod(FillMethod::Horizontal);
//   bar.SetFillOrigin(0);                       // fills from the left edge
//   bar.SetFillAmount(0.25f);                   // a quarter of the bar
//
// FillOrigin is the edge or corner the fill grows from, numbered per method:
//   Horizontal  0 left, 1 right               Vertical    0 bottom, 1 top
//   Radial90    0 bottom left, 1 top left, 2 top right, 3 bottom right
//   Radial180   0 bottom, 1 left, 2 top, 3 right
//   Radial360   0 bottom, 1 right, 2 top, 3 left
// Radial fills sweep clockwise unless FillClockwise is false. The fill changes what is drawn,
// never what is hit: the whole rectangle stays a raycast target.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace makiru {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string sprite) { _sprite = std::move(sprite); }

  float FillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }
  makiru::FillMethod FillMethod() const { return _fillMethod; }
  void SetFillMethod(makiru::FillMethod method) { _fillMethod = method; }
  int FillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }

  // The part of `rect` a horizontal or vertical fill covers; the whole rect for radial fills,
  // whose shape the renderer cuts itself.
  Rect FilledRect(const Rect& rect) const;

  // Fields of Graphic and "sprite", "fillAmount", "fillMethod" ("Horizontal", "Vertical",
  // "Radial90", "Radial180", "Radial360"), "fillOrigin", "fillClockwise".
  void Configure(const Json& fields) override;

 private:
  std::string _sprite;
  float _fillAmount = 1;
  makiru::FillMethod _fillMethod = makiru::FillMethod::Horizontal;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
};

}  // namespace makiru
