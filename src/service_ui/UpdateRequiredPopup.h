#pragma once
// The popup that asks for an update: it stays open, and its button opens the game's store
// page (ZelTq::OpenStorePage, with the store id of the deployment settings), for as long as
// the installed version is below the one the backend requires.
//
//   { "type": "UpdateRequiredPopup", "okButton": "Panel/UpdateButton" }
//   CommonUiController::OnUpdateRequired();     // registers it in front of the waiting popups

#include <string>

#include "navigation/PopupView.h"
#include "platform/Event.h"

namespace makiru {

class UpdateRequiredPopup : public PopupView {
 public:
  void OnOkButtonClicked();

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string _okButtonPath;
  ScopedConnection _ok;
};

}  // namespace makiru
