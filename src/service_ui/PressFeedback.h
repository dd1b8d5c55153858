#pragma once
// The kit's press feedback for a screen's plain Button: it shrinks to 0.9 while pressed and
// comes back when the finger lifts or leaves, as a ZelButton does, and every click it sees
// raises the class-wide Clicked, which plays the button sound. The Button keeps its own click
// handling (the navigation's close buttons and the consent decisions are plain Buttons).
//
//   { "type": "Button" }, { "type": "PressFeedback" }      // on the button's object
//
// A press shrinks the button only while the Button is usable (interactable, enabled and
// active): a button that would do nothing does not look pressed. The scale tweens target the
// object's transform and end with it. Main thread only.

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandlers.h"

namespace makiru {

class PressFeedback : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerExitHandler {
 public:
  static Event<> Clicked;

  bool IsPressed() const { return _isPressed; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override { _click.Disconnect(); }

 private:
  void Release();
  static void OnClicked() { Clicked.Raise(); }

  Ref<Button> _button;
  ScopedConnection _click;
  bool _isPressed = false;
  static const ClassWideReset _reset;
};

}  // namespace makiru
