#pragma once
// An animated on/off switch: a coloured track that fills when on, and a knob that slides to
// the on or off end, drawn as one of two knob pictures.
//
//   { "type": "SliderButton", "activeImage": "Track/Fill", "enabledPosition": "OnEnd",
//     "disabledPosition": "OffEnd", "enabledKnob": "KnobOn", "disabledKnob": "KnobOff" }
//   _on = slider.OnTurnedOn().AddListener(...);
//   slider.Initialize(PlayerData::SoundEnabled());   // no animation
//
// A click toggles it with animation: both knobs move to the target end's world x over 0.5 s
// and the fill goes to 1 (on) or 0 (off) over 0.58 s. Every state change, animated or not,
// shows the knob of the new state and raises OnClick, then OnTurnedOn or OnTurnedOff. A click
// during the animation starts the other way from where the knobs are.
//
// Template fields: the paths above, below the switch, and "isEnabled" (default true). The tweens
// end with the switch's object. Main thread only.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiEvent.h"

namespace makiru {

class SliderButton : public Component, public IPointerClickHandler {
 public:
  void Initialize(bool isEnabled);
  void SwitchState();
  // Shows the knob of `status` and raises the events.
  void IsOpened(bool status);

  bool IsEnabled() const { return _isEnabled; }
  UiEvent& OnClick() { return _onClick; }
  UiEvent& OnTurnedOn() { return _onTurnedOn; }
  UiEvent& OnTurnedOff() { return _onTurnedOff; }

  void OnPointerClick(PointerEventData& eventData) override;

  void Configure(const Json& fields) override;
  // For code and tests that build the switch without template data.
  void SetParts(Image& activeImage, Transform& enabledPosition, Transform& disabledPosition,
                GameObject& enabledKnob, GameObject& disabledKnob);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetState(bool isEnabled, bool instant);
  void KillTweens();

  std::string _activeImagePath, _enabledPositionPath, _disabledPositionPath;
  std::string _enabledKnobPath, _disabledKnobPath;
  Ref<Image> _activeImage;
  Ref<GameObject> _enabledPosition, _disabledPosition, _enabledKnob, _disabledKnob;
  bool _isEnabled = true;
  UiEvent _onClick, _onTurnedOn, _onTurnedOff;
};

}  // namespace makiru
