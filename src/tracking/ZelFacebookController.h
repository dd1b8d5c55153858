#pragma once
// Starts the Facebook SDK when the application starts, passes the advertiser-tracking
// permission to it and reports the app's activation.
//
//   ZelFacebookController::Initialize();   // once, at application start-up
//
// Where tracking needs the user's permission and the answer is still open, activation waits
// for the authorization status to change and enables tracking only for Authorized; on this
// build's platform no permission is needed, so tracking is enabled and the app activated as
// soon as the SDK has initialized. A failed initialization is logged and nothing more
// happens. While the SDK covers the game, the game's time stands still. Class-wide; the
// subscription ends when the engine ends. Main thread only.

#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "tracking/IDFAAuthorizationStatus.h"

namespace makiru {

class ZelFacebookController {
 public:
  ZelFacebookController() = delete;

  static void Initialize();

 private:
  static void InitCallback();
  static void OnHideEngine(bool isGameShown);
  static void OnInitialize();
  static void OnAuthorizationStatusChanged(IDFAAuthorizationStatus idfaAuthorizationStatus);
  static void ActivateApp();

  static ZelLog _log;
  static ScopedConnection _statusChanged;
  static const ClassWideReset _reset;
};

}  // namespace makiru
