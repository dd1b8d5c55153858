#pragma once
// The kit's button: it shrinks to 0.9 while pressed and clicks when the finger is lifted over
// it, so sliding off a pressed button cancels the press.
//
//   { "type": "ZelButton" }                      // on an object with an Image to hit
//   _ok = button.OnClick().AddListener(EventHandler<>::Bind<&Popup::OnOk>(this));
//
// Pointer down on an interactable button presses it (scale to 0.9 over 0.2 s); leaving it
// releases it (scale back to 1 over 0.2 s); lifting over a pressed button clicks and releases.
// The engine's click of a press and release is ignored: the click comes only from lifting.
// Every click of any ZelButton also raises the class-wide AnyClicked (the button sound).
//
// Template fields: "interactable" (default true). The scale tweens target the button's
// transform and end with its object. Main thread only.

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiEvent.h"

namespace makiru {

class ZelButton : public Component,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler,
                  public IPointerEnterHandler,
                  public IPointerExitHandler {
 public:
  static Event<> AnyClicked;
  // How a press looks: the button shrinks to this scale over this time, and grows back.
  static constexpr float PressedScale = 0.9f;
  static constexpr float PressSeconds = 0.2f;

  UiEvent& OnClick() { return _onClick; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  bool IsTargeted() const { return _isTargeted; }
  bool IsPressed() const { return _isPressed; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  // Clicks as lifting over it does: the listeners run, then AnyClicked.
  void Press();

  void Configure(const Json& fields) override;

 private:
  void Release();

  UiEvent _onClick;
  bool _interactable = true;
  bool _isTargeted = false;
  bool _isPressed = false;
  static const ClassWideReset _reset;
};

}  // namespace makiru
