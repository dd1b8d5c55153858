/*
 * Runs a hint's showing from Animate until it is hidden. Animate numbers the showing and gives
 * CoroutineController a condition to wait for and an ending to run; OnFinish and ForceComplete set
 * the flag which that condition watches. The ending and ForceComplete share _delivered, so
 * whichever comes first runs the callback and the other leaves it alone.
 */
#include "game/TutorialBase.h"

#include "game/GameConfig.h"
#include "kit/CoroutineController.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

void TutorialBase::Configure(const Json& fields) {
  if (fields.contains("handImage") && fields["handImage"].is_string())
    _handImagePath = fields["handImage"].get<std::string>();
  if (fields.contains("text") && fields["text"].is_string())
    _textPath = fields["text"].get<std::string>();
}

Transform* TutorialBase::FindPath(const std::string& path, const char* what) const {
  Transform* found = path.empty() ? &GetTransform() : GetTransform().Find(path);
  if (!found) Console::Error(GetGameObject().Name() + ": no " + what + " at \"" + path + "\"");
  return found;
}

void TutorialBase::Resolve() {
  if (_resolved) return;
  // Set before the lookups, so a path that leads nowhere is reported once and not on each call. A
  // hand or caption already given through a setter is kept.
  _resolved = true;
  if (!_handImage && !_handImagePath.empty())
    if (Transform* hand = FindPath(_handImagePath, "hand image"))
      _handImage = &RectTransform::Of(hand->GetGameObject());
  if (!_text && !_textPath.empty())
    if (Transform* caption = FindPath(_textPath, "caption"))
      _text = caption->GetGameObject().GetComponent<makiru::Text>();
}

RectTransform* TutorialBase::HandImage() {
  Resolve();
  return _handImage.Get();
}

makiru::Text* TutorialBase::Text() {
  Resolve();
  return _text.Get();
}

void TutorialBase::Animate(std::function<void()> onComplete, const std::string& text,
                           float speedMultiplier) {
  _isClicked = false;
  GetGameObject().SetActive(true);
  _speedMultiplier = speedMultiplier;
  _onComplete = onComplete;
  _delivered = false;
  // If showing 1 still waits when Animate runs again, the number becomes 2. The first wait then
  // ends, and its ending returns at the number check without hiding the hint or calling back.
  const long long showing = ++_showing;
  if (!text.empty())
    if (makiru::Text* caption = Text()) caption->SetText(text);
  // The hint may be destroyed during the wait; the reference then tests false, which ends the wait
  // and makes the ending do nothing.
  const Ref<TutorialBase> self(this);
  CoroutineController::DoAfterCondition(
      [self, showing] { return !self || self->_isClicked || self->_showing != showing; },
      [self, showing, onComplete = std::move(onComplete)] {
        if (!self || self->_showing != showing) return;
        self->GetGameObject().SetActive(false);
        if (RectTransform* hand = self->HandImage()) Tweens::Kill(&hand->GetTransform(), true);
        if (self->_delivered) return;
        self->_delivered = true;
        if (onComplete) onComplete();
      });
}

void TutorialBase::OnFinish() {
  GameConfig::UpgradesAvailable = true;
  _isClicked = true;
}

void TutorialBase::ForceComplete() {
  GameConfig::UpgradesAvailable = true;
  // Marked ended first: a callback that shows this hint again starts a fresh showing, which
  // must not be ended by this one.
  _isClicked = true;
  if (_onComplete && !_delivered) {
    _delivered = true;
    // Runs a copy, because a callback that shows this hint again assigns _onComplete while the
    // function is still running.
    const auto onComplete = _onComplete;
    onComplete();
  }
}

void TutorialBase::OnDisable() {
  // Also covers a showing ended by a stop or a forced completion, where the player's gesture never
  // unsubscribed the hint.
  StopListening();
}

}  // namespace makiru
