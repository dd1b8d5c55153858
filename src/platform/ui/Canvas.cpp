/*
 * Computes a canvas's scale from the screen size, finds the canvas above it and registers it with
 * the EventSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void Canvas::SetReferenceResolution(Vector2 resolution) {
  if (resolution.x > 0 && resolution.y > 0) _referenceResolution = resolution;
  MarkSceneChanged();
}

// Averaging logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with match 0.5 give
// log2 values 1 and -1, hence a scale of 1, where a plain average would give 1.25.
float Canvas::ScaleFactor() const {
  const Engine& engine = GetEngine();
  const float byWidth =
      std::log2(static_cast<float>(engine.ScreenWidth()) / _referenceResolution.x);
  const float byHeight =
      std::log2(static_cast<float>(engine.ScreenHeight()) / _referenceResolution.y);
  return std::exp2(Lerp(byWidth, byHeight, _match));
}

Canvas* Canvas::ParentCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (auto* canvas = t->GetGameObject().GetComponent<Canvas>()) return canvas;
  return nullptr;
}

// The last two fields go through their setters, which refuse or clamp bad values and also mark the
// scene changed for the two written directly.
void Canvas::Configure(const Json& fields) {
  _sortingOrder = fields.value("sortingOrder", _sortingOrder);
  _overrideSorting = fields.value("overrideSorting", _overrideSorting);
  SetReferenceResolution(ReadVector2(fields, "referenceResolution", _referenceResolution));
  SetMatchWidthOrHeight(fields.value("matchWidthOrHeight", _match));
}

void Canvas::Awake() {
  RectTransform::Of(GetGameObject());
}

void Canvas::OnEnable() {
  GetEngine().Events().AddCanvas(*this);
}

void Canvas::OnDisable() {
  GetEngine().Events().RemoveCanvas(*this);
}

}  // namespace makiru
