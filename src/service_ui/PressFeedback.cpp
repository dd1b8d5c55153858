/*
 * Shrinks an object while its Button is pressed and re-announces the button's clicks through the
 * class-wide Clicked event. _isPressed links the handlers: only a press on an interactable button
 * sets it, and release, exit or disabling act only while it is set.
 */
#include "service_ui/PressFeedback.h"

#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "service_ui/ZelButton.h"

namespace makiru {
Event<> PressFeedback::Clicked;
const ClassWideReset PressFeedback::_reset([] { Clicked.Clear(); });

void PressFeedback::Awake() {
  _button = GetGameObject().GetComponent<Button>();
  if (!_button) {
    Console::Error(GetGameObject().Name() + ": PressFeedback needs a Button on the same object");
    return;
  }
  _click = _button->OnClick().AddListener(&PressFeedback::OnClicked);
}

void PressFeedback::OnPointerDown(PointerEventData& /*eventData*/) {
  const Button* button = _button.Get();
  if (!button || !button->IsInteractable()) return;
  _isPressed = true;
  // Drops a release animation still running, so the two do not fight over the scale.
  Tweens::Kill(&GetTransform());
  Tweens::Scale(GetTransform(), ZelButton::PressedScale, ZelButton::PressSeconds);
}

void PressFeedback::OnPointerUp(PointerEventData& /*eventData*/) {
  Release();
}

void PressFeedback::OnPointerExit(PointerEventData& /*eventData*/) {
  Release();
}

void PressFeedback::OnDisable() {
  // A screen closed mid-press opens again at full size.
  if (!_isPressed) return;
  _isPressed = false;
  Tweens::Kill(&GetTransform());
  // Set directly, without a tween, so full size does not depend on an animation finishing.
  GetTransform().SetLocalScale(Vector3::One());
}

void PressFeedback::Release() {
  // Leaving the button and then lifting the pointer calls this twice; the second call stops here.
  if (!_isPressed) return;
  _isPressed = false;
  Tweens::Kill(&GetTransform());
  Tweens::Scale(GetTransform(), 1.0f, ZelButton::PressSeconds);
}

}  // namespace makiru
