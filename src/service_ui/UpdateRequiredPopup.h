#pragma once
// The popup that asks for an update: it stays open, and its button opens the game's store
// page, for as long as the installed version is below the one the backend requires.
//
//   { "type": "UpdateRequiredPopup", "okButton": "Panel/UpdateButton",
//     "storeUrl": "https://play.google.com/store/apps/details?id=..." }
//   CommonUiController::OnUpdateRequired();     // registers it in front of the waiting popups

#include <string>

#include "navigation/PopupView.h"
#include "platform/Event.h"

namespace makiru {

class UpdateRequiredPopup : public PopupView {
 public:
  void OnOkButtonClicked();

  const std::string& StoreUrl() const { return _storeUrl; }
  void Configure(const Json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string _okButtonPath;
  std::string _storeUrl;
  ScopedConnection _ok;
};

}  // namespace makiru
