/*
 * Turns pointer events into a press, a scale tween and a click. Down sets the pressed flag, enter
 * and exit track whether the pointer is over the button, and up clicks only while both flags hold.
 */
#include "service_ui/ZelButton.h"

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
Event<> ZelButton::AnyClicked;
const ClassWideReset ZelButton::_reset([] { AnyClicked.Clear(); });

void ZelButton::Configure(const Json& fields) {
  _interactable = fields.value("interactable", true);
}

void ZelButton::OnPointerDown(PointerEventData& /*eventData*/) {
  if (!_interactable) return;
  _isPressed = true;
  // The running tween ends first, or a quick press and release would leave two tweens pulling the
  // scale apart.
  Tweens::Kill(&GetTransform());
  Tweens::Scale(GetTransform(), PressedScale, PressSeconds);
}

void ZelButton::OnPointerEnter(PointerEventData& /*eventData*/) {
  _isTargeted = true;
}

void ZelButton::OnPointerExit(PointerEventData& /*eventData*/) {
  _isTargeted = false;
  Release();
}

void ZelButton::OnPointerUp(PointerEventData& /*eventData*/) {
  if (!_isPressed || !_isTargeted) return;
  Press();
  Release();
}

void ZelButton::OnPointerClick(PointerEventData& /*eventData*/) {}

void ZelButton::Press() {
  _onClick.Invoke();
  AnyClicked.Raise();
}

// Clearing the flag here makes a lift after sliding off do nothing.
void ZelButton::Release() {
  _isPressed = false;
  Tweens::Kill(&GetTransform());
  Tweens::Scale(GetTransform(), 1.0f, PressSeconds);
}

}  // namespace makiru
