/*
 * Registers the configured popup with the popup manager on each click of the ZelButton on the same
 * object. Start looks the button up and attaches the listener; without a button it logs an error
 * and attaches nothing.
 */
#include "service_ui/OpenPopupButton.h"

#include "navigation/Nav.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "service_ui/ZelButton.h"

namespace makiru {

void OpenPopupButton::Configure(const Json& fields) {
  _popup = fields.value("popup", std::string());
}

void OpenPopupButton::Start() {
  auto* button = GetGameObject().GetComponent<ZelButton>();
  if (!button) {
    Console::Error(GetGameObject().Name() + ": OpenPopupButton needs a ZelButton on its object");
    return;
  }
  _click = button->OnClick().AddListener(EventHandler<>::Bind<&OpenPopupButton::OnClicked>(this));
}

void OpenPopupButton::OnClicked() {
  if (PopupManager* popups = Nav::Popup()) popups->Register(_popup, NavigationType::Stack);
}

}  // namespace makiru
