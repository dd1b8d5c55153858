/*
 * Connects the popup's button to the store page: Configure stores the path, Awake finds the button
 * and subscribes, and each click opens the page without closing the popup.
 */
#include "service_ui/UpdateRequiredPopup.h"

#include "backend/ZelTq.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "service_ui/ZelButton.h"

namespace makiru {

void UpdateRequiredPopup::Configure(const Json& fields) {
  PopupView::Configure(fields);
  _okButtonPath = fields.value("okButton", std::string());
}

void UpdateRequiredPopup::Awake() {
  PopupView::Awake();
  const Transform* child = _okButtonPath.empty() ? nullptr : GetTransform().Find(_okButtonPath);
  auto* button = child ? child->GetGameObject().GetComponent<ZelButton>() : nullptr;
  // An empty path, a missing child and a child without a ZelButton all end here; the popup then
  // has no click handler.
  if (!button) {
    Console::Error(GetGameObject().Name() + ": \"okButton\" names no child with a ZelButton");
    return;
  }
  _ok = button->OnClick().AddListener(
      EventHandler<>::Bind<&UpdateRequiredPopup::OnOkButtonClicked>(this));
}

void UpdateRequiredPopup::OnOkButtonClicked() {
  ZelTq::OpenStorePage();
}

}  // namespace makiru
