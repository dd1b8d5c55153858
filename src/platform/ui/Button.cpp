/*
 * Keeps a graphic's tint in step with whether the button can be used, and passes clicks on only
 * while it can. The setters, OnEnable and LateUpdate all end in RefreshTint, which recomputes the
 * tint from the current state, so no earlier tint has to be remembered.
 */
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/JsonFields.h"

namespace makiru {

void Button::SetInteractable(bool interactable) {
  _interactable = interactable;
  RefreshTint();
}

bool Button::IsInteractable() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

// The old graphic goes back to white first, or it would stay dimmed with no button to restore it.
void Button::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* previous = _targetGraphic.Get(); previous && previous != graphic)
    previous->SetTint(makiru::Color::White());
  _targetGraphic = graphic;
  RefreshTint();
}

void Button::SetDisabledTint(makiru::Color tint) {
  _disabledTint = tint;
  RefreshTint();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsInteractable()) _onClick.Invoke();
}

void Button::Configure(const Json& fields) {
  _interactable = fields.value("interactable", _interactable);
  _disabledTint = ReadColor(fields, "disabledTint", _disabledTint);
}

// A graphic set before Awake is kept.
void Button::Awake() {
  if (!_targetGraphic) _targetGraphic = GetGameObject().GetComponent<Graphic>();
}

void Button::OnDisable() {
  // A disabled button no longer owns how its graphic looks.
  if (Graphic* graphic = _targetGraphic.Get()) graphic->SetTint(makiru::Color::White());
}

// The early return on an inactive button keeps the white tint that OnDisable left from being
// overwritten.
void Button::RefreshTint() {
  Graphic* graphic = _targetGraphic.Get();
  if (!graphic || !IsActiveAndEnabled()) return;
  graphic->SetTint(IsInteractable() ? makiru::Color::White() : _disabledTint);
}

}  // namespace makiru
