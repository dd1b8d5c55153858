/*
 * Starts the wait for a press, then pulses the hand if the hint has one.
 */
#include "game/TapTutorial.h"

#include "platform/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void TapTutorial::Animate(std::function<void()> onComplete, const std::string& text,
                          float speedMultiplier) {
  BeginAwaitingPress(std::move(onComplete), text);
  RectTransform* hand = HandImage();
  if (!hand) return;
  Transform& t = hand->GetTransform();
  // The loop has no end of its own; TutorialBase kills the hand's tweens when a showing ends. The
  // speed divides the duration, so it must be above zero.
  Tweens::Scale(t, t.LocalScale() * 0.8f, (1 / speedMultiplier) * 0.6f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

}  // namespace makiru
