#include "service_ui/CommonUiController.h"

#include "navigation/CommonContentTypes.h"
#include "navigation/Nav.h"

namespace makiru {

std::shared_ptr<OverlayParams> CommonUiController::_waitingOverlay;
ScopedConnection CommonUiController::_overlayClosed;
const ClassWideReset CommonUiController::_reset([] {
  _overlayClosed.Disconnect();
  _waitingOverlay.reset();
});

void CommonUiController::OnUpdateRequired() {
  if (PopupManager* popups = Nav::Popup())
    popups->Register(CommonContentTypes::UpdateRequiredPopup, NavigationType::Stack);
}

void CommonUiController::OpenWhenNoOverlay(std::shared_ptr<OverlayParams> overlayParams) {
  OverlayManager* overlays = Nav::Overlay();
  if (!overlays) return;
  if (!overlays->ActiveOverlayView() && !overlays->ActiveView()) {
    overlays->Open(std::move(overlayParams));
    return;
  }
  _waitingOverlay = std::move(overlayParams);
  _overlayClosed = overlays->Closed.Add(EventHandler<std::string>::Bind<&OverlayOnClosed>());
}

void CommonUiController::OverlayOnClosed(std::string /*contentType*/) {
  _overlayClosed.Disconnect();
  auto params = std::move(_waitingOverlay);
  _waitingOverlay.reset();
  if (OverlayManager* overlays = Nav::Overlay(); overlays && params)
    overlays->Open(std::move(params));
}

}  // namespace makiru
