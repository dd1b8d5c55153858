#pragma once
// Wires the kit's events to its service screens.
//
//   CommonUiController::OnUpdateRequired();   // the update popup, in front of waiting popups
//   CommonUiController::OpenWhenNoOverlay(std::make_shared<OverlayParams>("ConsentOverlay"));
//
// OpenWhenNoOverlay opens an overlay at once when none is shown, and otherwise when the
// overlay shown now has closed (the overlay manager shows one at a time). The waiting request
// is dropped when the engine ends. Class-wide; main thread only.

#include <memory>

#include "navigation/OverlayParams.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

namespace makiru {

class CommonUiController {
 public:
  CommonUiController() = delete;

  static void OnUpdateRequired();
  static void OpenWhenNoOverlay(std::shared_ptr<OverlayParams> overlayParams);

 private:
  static void OverlayOnClosed(std::string contentType);

  static std::shared_ptr<OverlayParams> _waitingOverlay;
  static ScopedConnection _overlayClosed;
  static const ClassWideReset _reset;
};

// The advert screens need no set-up on this platform.
class AdUiController {
 public:
  AdUiController() = delete;
  static void Initialize() {}
};

}  // namespace makiru
