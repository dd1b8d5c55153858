/*
 * Drives the switch from one flag, _isEnabled. Initialize sets the flag and SwitchState inverts
 * it; both hand over to SetState, which shows the right knob and raises the events through
 * IsOpened, then places or animates the knobs and the fill. The parts are held as Refs and looked
 * up again at each use, so a missing part is skipped while the events still go out.
 */
#include "service_ui/SliderButton.h"

#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

constexpr float kKnobSeconds = 0.5f;
constexpr float kFillSeconds = 0.58f;

}  // namespace

void SliderButton::Configure(const Json& fields) {
  _activeImagePath = fields.value("activeImage", std::string());
  _enabledPositionPath = fields.value("enabledPosition", std::string());
  _disabledPositionPath = fields.value("disabledPosition", std::string());
  _enabledKnobPath = fields.value("enabledKnob", std::string());
  _disabledKnobPath = fields.value("disabledKnob", std::string());
  // This sets only the flag and moves nothing on screen. If Initialize is never called, the first
  // click inverts this value, so with the default true it turns the switch off.
  _isEnabled = fields.value("isEnabled", true);
}

void SliderButton::Awake() {
  // With no fill path the other paths are not looked up either, and the parts are left to
  // SetParts.
  if (_activeImagePath.empty()) return;
  auto find = [this](const std::string& path) -> GameObject* {
    const Transform* child = GetTransform().Find(path);
    if (!child)
      Console::Error(GetGameObject().Name() + ": SliderButton part \"" + path + "\" not found");
    return child ? &child->GetGameObject() : nullptr;
  };
  GameObject* image = find(_activeImagePath);
  GameObject* onEnd = find(_enabledPositionPath);
  GameObject* offEnd = find(_disabledPositionPath);
  GameObject* onKnob = find(_enabledKnobPath);
  GameObject* offKnob = find(_disabledKnobPath);
  Image* fill = image ? image->GetComponent<Image>() : nullptr;
  // All five parts or none: if one is missing, no part is set, and state changes then raise events
  // without moving anything.
  if (fill && onEnd && offEnd && onKnob && offKnob)
    SetParts(*fill, onEnd->GetTransform(), offEnd->GetTransform(), *onKnob, *offKnob);
}

void SliderButton::SetParts(Image& activeImage, Transform& enabledPosition,
                            Transform& disabledPosition, GameObject& enabledKnob,
                            GameObject& disabledKnob) {
  _activeImage = activeImage;
  // The ends are kept as objects, not as coordinates, so each state change reads where they are at
  // that moment.
  _enabledPosition = enabledPosition.GetGameObject();
  _disabledPosition = disabledPosition.GetGameObject();
  _enabledKnob = enabledKnob;
  _disabledKnob = disabledKnob;
}

void SliderButton::Initialize(bool isEnabled) {
  _isEnabled = isEnabled;
  SetState(isEnabled, true);
}

void SliderButton::SwitchState() {
  _isEnabled = !_isEnabled;
  SetState(_isEnabled, false);
}

void SliderButton::OnPointerClick(PointerEventData& /*eventData*/) {
  SwitchState();
}

void SliderButton::IsOpened(bool status) {
  if (GameObject* knob = _enabledKnob.Get()) knob->SetActive(status);
  if (GameObject* knob = _disabledKnob.Get()) knob->SetActive(!status);
  _onClick.Invoke();
  if (status)
    _onTurnedOn.Invoke();
  else
    _onTurnedOff.Invoke();
}

void SliderButton::SetState(bool isEnabled, bool instant) {
  // The listeners run here, before the knobs and the fill start to move.
  IsOpened(isEnabled);
  GameObject* target = isEnabled ? _enabledPosition.Get() : _disabledPosition.Get();
  const float fill = isEnabled ? 1.0f : 0.0f;
  // A tween still running from the last change would keep pulling towards the other end, so it has
  // to stop before a new one starts.
  KillTweens();
  // The hidden knob moves along with the visible one, so that when the next change swaps them the
  // new one appears in the same place.
  for (GameObject* knob : {_enabledKnob.Get(), _disabledKnob.Get()}) {
    if (!knob || !target) continue;
    const float x = target->GetTransform().Position().x;
    if (instant) {
      // Only x is replaced; the knob keeps its own y and z.
      Vector3 position = knob->GetTransform().Position();
      position.x = x;
      knob->GetTransform().SetPosition(position);
    } else {
      Tweens::MoveX(knob->GetTransform(), x, kKnobSeconds);
    }
  }
  Image* image = _activeImage.Get();
  if (!image) return;
  if (instant) {
    image->SetFillAmount(fill);
    return;
  }
  // The tween's functions run on later frames, so they hold a Ref and check it each time instead
  // of keeping a plain pointer to the image. Switching on at a fill of 0.4 runs from 0.4 to 1,
  // still over the full 0.58 s.
  const Ref<Image> ref(*image);
  Tweens::To<float>(
      [ref] {
        const Image* live = ref.Get();
        return live ? live->FillAmount() : 0.0f;
      },
      [ref](float v) {
        if (Image* live = ref.Get()) live->SetFillAmount(v);
      },
      fill, kFillSeconds)
      .SetTarget(image);
}

// The fill tween runs on plain functions and can be found here only because SetState names the
// image as its target.
void SliderButton::KillTweens() {
  if (GameObject* knob = _enabledKnob.Get()) Tweens::Kill(&knob->GetTransform());
  if (GameObject* knob = _disabledKnob.Get()) Tweens::Kill(&knob->GetTransform());
  if (Image* image = _activeImage.Get()) Tweens::Kill(image);
}

void SliderButton::OnDestroy() {
  KillTweens();
}

}  // namespace makiru
