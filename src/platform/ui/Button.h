#pragma once
// A control that calls its OnClick listeners when it is clicked while interactable.
//
//   auto& button = object.AddComponent<Button>();     // the object's Image is its graphic
//   _click = button.OnClick().AddListener(EventHandler<>::Bind<&Shop::Buy>(this));
//   button.SetInteractable(money >= cost);             // dims the graphic when false
//
// A click is a press and release over the button (see EventSystem). The button is usable when
// Interactable, enabled on an active object, and every enclosing CanvasGroup allows
// interaction; otherwise clicks are ignored and its target graphic is tinted with
// DisabledTint. The tint follows the button's state at once when Interactable changes and
// otherwise by the end of each frame. The target graphic is the object's own Graphic unless
// set otherwise; it keeps its own Color, the button owns only its Tint.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiEvent.h"

namespace makiru {

class Button final : public Component, public IPointerClickHandler {
 public:
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  // Interactable, active and enabled, and allowed by the enclosing canvas groups.
  bool IsInteractable() const;

  UiEvent& OnClick() { return _onClick; }

  Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  makiru::Color DisabledTint() const { return _disabledTint; }
  void SetDisabledTint(makiru::Color tint);

  void OnPointerClick(PointerEventData& eventData) override;

  // Fields: "interactable", "disabledTint" [r, g, b, a].
  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override { RefreshTint(); }
  void LateUpdate() override { RefreshTint(); }
  void OnDisable() override;

 private:
  void RefreshTint();

  UiEvent _onClick;
  Ref<Graphic> _targetGraphic;
  makiru::Color _disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  bool _interactable = true;
};

}  // namespace makiru
