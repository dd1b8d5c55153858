/*
 * Shows a hint and ends it on the first pointer press, using one subscription that is dropped as
 * soon as it fires.
 */
#include "game/PressHint.h"

#include "game/InputController.h"
#include "game/TutorialFields.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void PressHint::Configure(const Json& fields) {
  TutorialBase::Configure(fields);
  _initialScale = TutorialFields::ReadVector3(fields, "initialScale", _initialScale);
}

void PressHint::BeginAwaitingPress(std::function<void()> onComplete, const std::string& text) {
  TutorialBase::Animate(std::move(onComplete), text, 1);
  if (RectTransform* hand = HandImage()) hand->GetTransform().SetLocalScale(_initialScale);
  // Showing the hint again while it still waits would otherwise leave two handlers for one press.
  StopListening();
  if (InputController::Instance())
    _subscriptions += InputController::PointerDown.Add(
        EventHandler<Vector2>::Bind<&PressHint::OnPointerDown>(this));
}

void PressHint::StopListening() {
  _subscriptions.Clear();
}

void PressHint::OnPointerDown(Vector2) {
  // Dropped before OnFinish, so a subscription made while finishing is not cleared with the old
  // one.
  StopListening();
  OnFinish();
  if (RectTransform* hand = HandImage()) {
    Tweens::Kill(&hand->GetTransform());
    hand->GetTransform().SetLocalScale(_initialScale);
  }
}

}  // namespace makiru
