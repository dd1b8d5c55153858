#pragma once
// Wires the kit's events to its service screens.
//
//   CommonUiController::Initialize();   // once at start: UpdateRequired and the consent request
//   CommonUiController::OpenWhenNoOverlay(std::make_shared<OverlayParams>("ConsentOverlay"));
//
// Initialize connects the backend controller's UpdateRequired to OnUpdateRequired (the update
// popup, stacked in front of waiting popups) and the tracking authorization's request for the
// custom consent screen to the "IDFAAuthorizationOverlay". OpenWhenNoOverlay opens an overlay
// at once when none is shown, and otherwise when the overlay shown now has closed (the overlay
// manager shows one at a time). The connections and a waiting request are dropped when the
// engine ends. Class-wide; main thread only.

#include <memory>
#include <string>

#include "navigation/OverlayParams.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

namespace makiru {

class CommonUiController {
 public:
  CommonUiController() = delete;

  static void Initialize();
  static void OnUpdateRequired();
  static void OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial);
  static void OpenWhenNoOverlay(std::shared_ptr<OverlayParams> overlayParams);

 private:
  static void OverlayOnClosed(std::string contentType);

  static bool _openedAtStart;
  static bool _isInitial;
  static std::shared_ptr<OverlayParams> _waitingOverlay;
  static ScopedConnection _overlayClosed;
  static ScopedConnection _updateRequired;
  static ScopedConnection _customUiInitiated;
  static const ClassWideReset _reset;
};

// The advert screens need no set-up on this platform.
class AdUiController {
 public:
  AdUiController() = delete;
  static void Initialize() {}
};

}  // namespace makiru
