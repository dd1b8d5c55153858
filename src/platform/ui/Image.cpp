/*
 * Works out which part of a rectangle a straight fill covers, and reads an image's fields from
 * template data on top of those of Graphic.
 */
#include "platform/ui/Image.h"

#include <stdexcept>

#include "platform/Json.h"

namespace makiru {
namespace {

makiru::FillMethod ParseFillMethod(const std::string& name) {
  if (name == "Horizontal") return FillMethod::Horizontal;
  if (name == "Vertical") return FillMethod::Vertical;
  if (name == "Radial90") return FillMethod::Radial90;
  if (name == "Radial180") return FillMethod::Radial180;
  if (name == "Radial360") return FillMethod::Radial360;
  throw std::invalid_argument("unknown fill method \"" + name + "\"");
}

}  // namespace

Rect Image::FilledRect(const Rect& rect) const {
  Rect filled = rect;
  if (_fillMethod == makiru::FillMethod::Horizontal) {
    filled.width = rect.width * _fillAmount;
    // Origin 1 keeps the right edge fixed: with x 10, width 100 and amount 0.25 the width becomes
    // 25 and x becomes 85.
    if (_fillOrigin == 1) filled.x = rect.XMax() - filled.width;
  } else if (_fillMethod == makiru::FillMethod::Vertical) {
    filled.height = rect.height * _fillAmount;
    if (_fillOrigin == 1) filled.y = rect.YMax() - filled.height;
  }
  return filled;
}

void Image::Configure(const Json& fields) {
  Graphic::Configure(fields);
  _sprite = fields.value("sprite", _sprite);
  // Goes through the setter so that an amount from a template is clamped to 0..1 too.
  SetFillAmount(fields.value("fillAmount", _fillAmount));
  if (fields.contains("fillMethod"))
    _fillMethod = ParseFillMethod(fields.at("fillMethod").get<std::string>());
  _fillOrigin = fields.value("fillOrigin", _fillOrigin);
  _fillClockwise = fields.value("fillClockwise", _fillClockwise);
}

}  // namespace makiru
