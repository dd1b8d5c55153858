/*
 * Shows a random praise word by chaining two scale tweens on its transform. ShootRandomWord starts
 * the pop-in, whose completion creates the delayed pop-out, and that one hides the word again.
 * Awake has to find the Text first; without it a shot does nothing and calls neither callback.
 */
#include "game_ui/SuccessWordsElement.h"

#include "game_ui/UiReferences.h"
#include "platform/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace makiru {

namespace {

constexpr float kPopDuration = 0.5f;
constexpr float kShowDuration = 1;

}  // namespace

void SuccessWordsElement::Configure(const Json& fields) {
  _successWordPath = UiReferences::Path(fields, "successWord");
}

void SuccessWordsElement::Awake() {
  _successWord = UiReferences::Find<Text>(*this, "successWord", _successWordPath);
}

void SuccessWordsElement::Start() {
  if (Text* word = _successWord.Get()) word->GetGameObject().SetActive(false);
}

void SuccessWordsElement::ShootRandomWord(std::function<void()> onStartAction,
                                          std::function<void()> onCompleteAction) {
  Text* word = _successWord.Get();
  if (!word) return;
  // The upper bound is exclusive, so five words give picks from 0 to 4.
  const int pick = GetEngine().Random().Range(0, static_cast<int>(_successWords.size()));
  word->SetText(_successWords[static_cast<std::size_t>(pick)]);
  Transform& transform = word->GetTransform();
  // Scaled to zero before activation, so the word does not flash at its old size.
  transform.SetLocalScale(Vector3::Zero());
  word->GetGameObject().SetActive(true);
  _successWordTween.Kill();
  // Clears what still runs on this transform, since an older tween would write the same scale as
  // the new one.
  Tweens::Kill(&transform);
  Tweens::Scale(transform, Vector3::One(), kPopDuration)
      .SetEase(Ease::OutBack)
      .OnStart([onStartAction] {
        if (onStartAction) onStartAction();
      })
      .OnComplete([this, &transform, onCompleteAction] {
        // The handle covers only the pop-out, which exists once the pop-in is done. A full shot
        // takes 0.5 + 1 + 0.5 = 2 seconds.
        _successWordTween = Tweens::Scale(transform, Vector3::Zero(), kPopDuration)
                                .SetEase(Ease::InBack)
                                .SetDelay(kShowDuration)
                                .OnComplete([&transform, onCompleteAction] {
                                  if (onCompleteAction) onCompleteAction();
                                  transform.GetGameObject().SetActive(false);
                                });
      });
}

}  // namespace makiru
