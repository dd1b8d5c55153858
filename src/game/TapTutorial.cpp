#include "game/TapTutorial.h"

#include "game/InputController.h"
#include "game/TutorialFields.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void TapTutorial::Configure(const Json& fields) {
  TutorialBase::Configure(fields);
  _initialScale = TutorialFields::ReadVector3(fields, "initialScale", _initialScale);
}

void TapTutorial::Animate(std::function<void()> onComplete, const std::string& text,
                          float speedMultiplier) {
  TutorialBase::Animate(std::move(onComplete), text, 1);
  RectTransform* hand = HandImage();
  if (hand) hand->GetTransform().SetLocalScale(_initialScale);
  StopListening();
  if (InputController::Instance())
    InputController::PointerDown.Add(
        EventHandler<Vector2>::Bind<&TapTutorial::OnPointerDown>(this));
  if (!hand) return;
  Transform& t = hand->GetTransform();
  Tweens::Scale(t, t.LocalScale() * 0.8f, (1 / speedMultiplier) * 0.6f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

void TapTutorial::StopListening() {
  InputController::PointerDown.Remove(
      EventHandler<Vector2>::Bind<&TapTutorial::OnPointerDown>(this));
}

void TapTutorial::OnPointerDown(Vector2) {
  StopListening();
  OnFinish();
  if (RectTransform* hand = HandImage()) {
    // The pulse would otherwise write over the rest scale in this frame's tween update.
    Tweens::Kill(&hand->GetTransform());
    hand->GetTransform().SetLocalScale(_initialScale);
  }
}

}  // namespace makiru
