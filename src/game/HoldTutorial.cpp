/*
 * Animates the hold hint as an endless loop over two objects, the hand from PressHint and a circle
 * found by path. Both share one rest scale, so each round ends where it began.
 */
#include "game/HoldTutorial.h"

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void HoldTutorial::Configure(const Json& fields) {
  PressHint::Configure(fields);
  if (fields.contains("holdPoint") && fields["holdPoint"].is_string())
    _holdPointPath = fields["holdPoint"].get<std::string>();
}

RectTransform* HoldTutorial::HoldPoint() {
  // Looked up on first need and then remembered; an empty path means no circle and gives null.
  if (!_holdPoint && !_holdPointPath.empty())
    if (Transform* point = FindPath(_holdPointPath, "hold point"))
      _holdPoint = &RectTransform::Of(point->GetGameObject());
  return _holdPoint.Get();
}

void HoldTutorial::Animate(std::function<void()> onComplete, const std::string& text,
                           float speedMultiplier) {
  BeginAwaitingPress(std::move(onComplete), text);
  RectTransform* hand = HandImage();
  RectTransform* point = HoldPoint();
  // The press wait has already begun, so a missing hand or circle costs only the animation.
  if (!hand || !point) return;
  // Must not be zero. At speed 2, d is 0.5 and the press takes 0.45 s, while the 0.5 s delays
  // below stay unscaled.
  const float d = 1 / speedMultiplier;
  Transform& h = hand->GetTransform();
  Transform& p = point->GetTransform();
  Tweens::Sequence()
      .Append(Tweens::Scale(h, InitialScale() * 0.9f, 0.9f * d).SetEase(Ease::Linear))
      .Append(Tweens::Scale(p, InitialScale() * 1.5f, 0.9f * d).SetEase(Ease::Linear))
      .Append(Tweens::Scale(h, InitialScale(), 0.6f * d).SetDelay(0.5f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(p, InitialScale(), 0.6f * d).SetDelay(0.5f).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Restart);
}

}  // namespace makiru
