#include "game/HoldTutorial.h"

#include "game/InputController.h"
#include "game/TutorialFields.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void HoldTutorial::Configure(const Json& fields) {
  TutorialBase::Configure(fields);
  if (fields.contains("holdPoint") && fields["holdPoint"].is_string())
    _holdPointPath = fields["holdPoint"].get<std::string>();
  _initialScale = TutorialFields::ReadVector3(fields, "initialScale", _initialScale);
}

RectTransform* HoldTutorial::HoldPoint() {
  if (!_holdPoint && !_holdPointPath.empty())
    if (Transform* point = FindPath(_holdPointPath, "hold point"))
      _holdPoint = &RectTransform::Of(point->GetGameObject());
  return _holdPoint.Get();
}

void HoldTutorial::Animate(std::function<void()> onComplete, const std::string& text,
                           float speedMultiplier) {
  TutorialBase::Animate(std::move(onComplete), text, 1);
  RectTransform* hand = HandImage();
  if (hand) hand->GetTransform().SetLocalScale(_initialScale);
  StopListening();
  if (InputController::Instance())
    InputController::PointerDown.Add(
        EventHandler<Vector2>::Bind<&HoldTutorial::OnPointerDown>(this));
  RectTransform* point = HoldPoint();
  if (!hand || !point) return;
  const float d = 1 / speedMultiplier;
  Transform& h = hand->GetTransform();
  Transform& p = point->GetTransform();
  Tweens::Sequence()
      .Append(Tweens::Scale(h, _initialScale * 0.9f, 0.9f * d).SetEase(Ease::Linear))
      .Append(Tweens::Scale(p, _initialScale * 1.5f, 0.9f * d).SetEase(Ease::Linear))
      .Append(Tweens::Scale(h, _initialScale, 0.6f * d).SetDelay(0.5f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(p, _initialScale, 0.6f * d).SetDelay(0.5f).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Restart);
}

void HoldTutorial::StopListening() {
  InputController::PointerDown.Remove(
      EventHandler<Vector2>::Bind<&HoldTutorial::OnPointerDown>(this));
}

void HoldTutorial::OnPointerDown(Vector2) {
  StopListening();
  OnFinish();
  if (RectTransform* hand = HandImage()) {
    // The sequence would otherwise write over the rest scale in this frame's tween update.
    Tweens::Kill(&hand->GetTransform());
    hand->GetTransform().SetLocalScale(_initialScale);
  }
}

}  // namespace makiru
