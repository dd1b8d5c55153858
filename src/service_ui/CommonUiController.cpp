/*
 * Routes two events to screens: a required update goes to the popup manager, a custom consent
 * request to the overlay manager. An overlay requested while another is up is parked in a static
 * slot, and a connection to the manager's Closed event opens it later. The slot and the
 * connections are class-wide state that the reset empties together.
 */
#include "service_ui/CommonUiController.h"

#include "backend/ZelTqControllerBase.h"
#include "navigation/CommonContentTypes.h"
#include "navigation/Nav.h"
#include "service_ui/IDFAAuthorizationOverlay.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru {

bool CommonUiController::_openedAtStart = false;
bool CommonUiController::_isInitial = false;
std::shared_ptr<OverlayParams> CommonUiController::_waitingOverlay;
ScopedConnection CommonUiController::_overlayClosed;
ScopedConnection CommonUiController::_updateRequired;
ScopedConnection CommonUiController::_customUiInitiated;
const ClassWideReset CommonUiController::_reset([] {
  _overlayClosed.Disconnect();
  _updateRequired.Disconnect();
  _customUiInitiated.Disconnect();
  _waitingOverlay.reset();
  _openedAtStart = false;
  _isInitial = false;
});

void CommonUiController::Initialize() {
  // Reassigning ends an earlier connection, so a second call does not open the popup twice.
  _updateRequired = ZelTqControllerBase::UpdateRequired.Add(
      EventHandler<>::Bind<&CommonUiController::OnUpdateRequired>());
  _customUiInitiated = ZelTqIDFAController::IDFACustomUiAuthorizationInitiated.Add(
      EventHandler<bool, bool>::Bind<&CommonUiController::OnIDFACustomUiAuthorizationInitiated>());
}

void CommonUiController::OnUpdateRequired() {
  if (PopupManager* popups = Nav::Popup())
    popups->Register(CommonContentTypes::UpdateRequiredPopup, NavigationType::Stack);
}

void CommonUiController::OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial) {
  _openedAtStart = openedAtStart;
  _isInitial = isInitial;
  OpenWhenNoOverlay(std::make_shared<IDFAAuthorizationOverlayParams>(
      openedAtStart, isInitial, CommonContentTypes::IDFAAuthorizationOverlay, false, true, true));
}

void CommonUiController::OpenWhenNoOverlay(std::shared_ptr<OverlayParams> overlayParams) {
  OverlayManager* overlays = Nav::Overlay();
  // Without an overlay manager the request is dropped, not parked.
  if (!overlays) return;
  if (!overlays->ActiveOverlayView() && !overlays->ActiveView()) {
    overlays->Open(std::move(overlayParams));
    return;
  }
  // There is one slot, so a later request replaces the waiting one: with A shown and B, then C
  // requested, C alone opens when A closes.
  _waitingOverlay = std::move(overlayParams);
  _overlayClosed = overlays->Closed.Add(EventHandler<std::string>::Bind<&OverlayOnClosed>());
}

void CommonUiController::OverlayOnClosed(std::string /*contentType*/) {
  // Makes the wait one-shot: closing the overlay opened below does not by itself come back here.
  _overlayClosed.Disconnect();
  auto params = std::move(_waitingOverlay);
  // Emptied before Open, so a request parked during that call is not wiped afterwards.
  _waitingOverlay.reset();
  if (OverlayManager* overlays = Nav::Overlay(); overlays && params)
    overlays->Open(std::move(params));
}

}  // namespace makiru
