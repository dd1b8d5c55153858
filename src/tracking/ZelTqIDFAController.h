#pragma once
// The one place that knows whether the user must allow tracking with the advertising
// identifier, holds the authorization status and tells the rest of the kit when it changes.
//
//   ZelTqIDFAController::Initialize();                      // once, at start-up
//   ZelTqIDFAController::TryToInitiateAuthorization(true, true, [] { ContinueStart(); });
//   if (ZelTqIDFAController::IDFAAuthorizationStatus() == IDFAAuthorizationStatus::NotDetermined)
//     ...;                                                  // never on this platform
//
// This build's platform (Android, as the desktop stands in for it) has no tracking
// authorization: IsAuthorizationNeeded() is false, the status stays NotNecessary, no prompt is
// ever shown, and a flow asked for ends at once by running its callback. The remote settings
// ("idfaAuthorizationInterval" 3, "idfaAuthorizationInitialThreshold" 1,
// "idfaAuthorizationEnabled" true, "idfaAuthorizationWithCustomUi" false) and the stored
// counters of the flow exist for a platform that needs it. TriggerRequestAuthorization raises
// IDFACustomUiAuthorizationInitiated when the custom consent overlay is asked for.
//
// Class-wide; Initialize needs a live engine (the remote settings, the save data). Everything
// goes back to its start when the engine ends. Main thread only.

#include <functional>
#include <optional>

#include "backend/RemoteVariable.h"
#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "tracking/IDFAAuthorizationStatus.h"

namespace makiru {

class ZelTqIDFAController {
 public:
  ZelTqIDFAController() = delete;

  static void Initialize();
  static bool IsAuthorizationNeeded();
  static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                         std::function<void()> callback);
  static void TriggerRequestAuthorization(bool atStart, bool isInitial);
  static void RequestAuthorization(bool atStart, bool isInitial);
  static void ExecuteCallback();

  static makiru::IDFAAuthorizationStatus IDFAAuthorizationStatus() { return _status; }

  // The stored counters of the flow (ints in the save data; a flag reads true only as 1).
  static bool IDFAAuthorizationRequested();
  static void SetIDFAAuthorizationRequested(bool value);
  static int IDFAAuthorizationTotalTryCount();
  static void SetIDFAAuthorizationTotalTryCount(int value);
  static bool IDFAAuthorizationInGameInitialShown();
  static void SetIDFAAuthorizationInGameInitialShown(bool value);

  static Event<makiru::IDFAAuthorizationStatus> AuthorizationStatusChanged;
  static Event<bool, bool> IDFACustomUiAuthorizationInitiated;
  static Event<bool, bool, int> IDFANativeUiAuthorizationInitiated;

 private:
  static makiru::IDFAAuthorizationStatus _status;
  static std::function<void()> _callback;
  static ZelLog _log;
  static std::optional<RemoteInt> _idfaAuthorizationInterval;
  static std::optional<RemoteInt> _idfaAuthorizationInitialThreshold;
  static std::optional<RemoteBool> _idfaAuthorizationEnabled;
  static std::optional<RemoteBool> _idfaAuthorizationWithCustomUi;
  static const ClassWideReset _reset;
};

}  // namespace makiru
