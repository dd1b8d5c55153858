/*
 * Runs the cover's two fades as tweens that share the Image as target, so that either can find and
 * finish the other. BeginTransition starts from the clear colour and activates the object;
 * EndTransition starts from the colour now showing and deactivates the object at the end. Both
 * call Image() first, because it captures the colours they fade between.
 */
#include "game_ui/CrossfadeBehaviour.h"

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace makiru {

const ClassWideReset CrossfadeBehaviour::_reset([] { _instance = nullptr; });

void CrossfadeBehaviour::Configure(const Json& fields) {
  _crossfadeIn = fields.value("crossfadeIn", _crossfadeIn);
  _crossfadeOut = fields.value("crossfadeOut", _crossfadeOut);
}

void CrossfadeBehaviour::Awake() {
  // A transition may have been requested before Awake runs; the object then has to stay active for
  // its fade to be seen.
  if (!_triggered) GetGameObject().SetActive(false);
  if (!_instance)
    _instance = this;
  else if (_instance.Get() != this)
    GetEngine().Destroy(GetGameObject());
}

makiru::Image* CrossfadeBehaviour::Image() {
  if (!_image) {
    _image = GetGameObject().GetComponent<makiru::Image>();
    if (!_image) {
      Console::Error(GetGameObject().Name() + ": CrossfadeBehaviour needs an Image on its object");
      return nullptr;
    }
    // Taken before a fade has touched the image, since later the colour could be a half-faded one.
    _openColor = _image->Color();
    _closeColor = Color::Clear();
  }
  return _image.Get();
}

void CrossfadeBehaviour::FinishRunningFade(makiru::Image& image) {
  if (Tweens::IsTweening(&image)) Tweens::Kill(&image, true);
}

void CrossfadeBehaviour::BeginTransition(std::function<void()> transitionActiveCallback) {
  Console::Info("Begin TRANSITION");
  makiru::Image* image = Image();
  if (!image) {
    if (transitionActiveCallback) transitionActiveCallback();
    return;
  }
  // Has to come before the activation below: finishing a fade-out deactivates the object.
  FinishRunningFade(*image);
  image->SetColor(_closeColor);
  _triggered = true;
  GetGameObject().SetActive(true);
  Ref<makiru::Image> cover(image);
  Tweens::To<Color>([cover] { return cover->Color(); }, [cover](Color c) { cover->SetColor(c); },
                    _openColor, _crossfadeIn)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .SetTarget(image)
      .OnComplete([callback = std::move(transitionActiveCallback)] {
        if (callback) callback();
      });
}

void CrossfadeBehaviour::EndTransition(std::function<void()> transitionCompleteCallback) {
  Console::Info("End TRANSITION");
  makiru::Image* image = Image();
  if (!image) {
    GetGameObject().SetActive(false);
    if (transitionCompleteCallback) transitionCompleteCallback();
    return;
  }
  // A finished fade to cover leaves the image at its covering colour, and the duration follows
  // from that alpha: with _crossfadeOut 0.4, alpha 1 takes 0.4 s and alpha 0.5 takes 0.2 s.
  FinishRunningFade(*image);
  // A cover that is not fully opaque has less to fade.
  const float duration = _crossfadeOut * image->Color().a;
  Ref<makiru::Image> cover(image);
  Tweens::To<Color>([cover] { return cover->Color(); }, [cover](Color c) { cover->SetColor(c); },
                    _closeColor, duration)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .SetTarget(image)
      .OnComplete(
          [self = Ref<CrossfadeBehaviour>(this), callback = std::move(transitionCompleteCallback)] {
            // The object may be destroyed by now; the callback is still delivered.
            if (self) self->GetGameObject().SetActive(false);
            if (callback) callback();
          });
}

}  // namespace makiru
