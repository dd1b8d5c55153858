#pragma once
// The kit's simple service overlays. Each is content of the overlay manager under its own
// content type and is opened by whoever needs it:
//
//   Nav::Overlay()->Open("NoInternetOverlay");
//
// - LoadingOverlay ("LoadingOverlay"): covers work in progress, such as an asynchronous
//   popup preparing its content.
// - AdsNotReadyOverlay ("AdsNotReadyOverlay"): tells the player that no advert can be shown.
// - NoInternetOverlay ("NoInternetOverlay"): waits for the connection; while it is open it
//   listens to the connectivity monitor (InternetConnectionController::StatusChanged) and
//   closes itself as soon as the connection is reported back; a report of no connection
//   leaves it open.

#include <memory>
#include <string>

#include "navigation/OverlayView.h"
#include "platform/Event.h"

namespace makiru {

struct AdContentTypes {
  static constexpr const char* AdsNotReadyOverlay = "AdsNotReadyOverlay";
};

class LoadingOverlay : public OverlayView {};

class AdsNotReadyOverlay : public OverlayView {};

class NoInternetOverlay : public OverlayView {
 public:
  using OverlayView::Open;
  void Open(std::shared_ptr<OverlayParams> overlayParams) override;
  void Close() override;
  void OnInternetStatusChanged(bool hasConnection);

 private:
  ScopedConnection _statusChanged;
};

}  // namespace makiru
