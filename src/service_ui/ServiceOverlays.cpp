/*
 * Ties the overlay's listening to its opening and closing, so connection reports reach it only in
 * between.
 */
#include "service_ui/ServiceOverlays.h"

#include "kit/InternetConnectionController.h"
#include "platform/GameObject.h"

namespace makiru {

void NoInternetOverlay::Open(std::shared_ptr<OverlayParams> overlayParams) {
  OverlayView::Open(std::move(overlayParams));
  _statusChanged = InternetConnectionController::StatusChanged.Add(
      EventHandler<bool>::Bind<&NoInternetOverlay::OnInternetStatusChanged>(this));
}

void NoInternetOverlay::Close() {
  OverlayView::Close();
  _statusChanged.Disconnect();
}

void NoInternetOverlay::OnInternetStatusChanged(bool hasConnection) {
  // A report of a restored connection closes the overlay only while its object is active;
  // otherwise it is ignored.
  if (hasConnection && GetGameObject().ActiveSelf()) CloseOverlay();
}

}  // namespace makiru
