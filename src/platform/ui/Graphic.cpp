/*
 * Combines a graphic's colour with its tint, reads its template fields and makes sure its object
 * has a RectTransform.
 */
#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

makiru::Color Graphic::TintedColor() const {
  return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

RectTransform& Graphic::GetRectTransform() const {
  return RectTransform::Of(GetGameObject());
}

void Graphic::Configure(const Json& fields) {
  // A field missing from the template keeps its current value.
  _color = ReadColor(fields, "color", _color);
  _raycastTarget = fields.value("raycastTarget", _raycastTarget);
}

void Graphic::Awake() {
  RectTransform::Of(GetGameObject());
}

}  // namespace makiru
