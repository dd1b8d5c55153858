#pragma once
// Opens a popup when the ZelButton on the same object is clicked: the settings button of the
// in-game panel.
//
//   { "type": "ZelButton" }, { "type": "OpenPopupButton", "popup": "SettingsPopup" }
//
// The popup is registered as a Stack request, so it opens before any that wait.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class OpenPopupButton : public Component {
 public:
  void Configure(const Json& fields) override;
  const std::string& PopupType() const { return _popup; }
  void SetPopupType(std::string popup) { _popup = std::move(popup); }

 protected:
  void Start() override;

 private:
  void OnClicked();

  std::string _popup;
  ScopedConnection _click;
};

}  // namespace makiru
