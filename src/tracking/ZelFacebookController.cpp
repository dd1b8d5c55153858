/*
 * Brings up the Facebook SDK through static functions. Initialize either asks the SDK to start or,
 * when it is already running, goes straight to OnInitialize, which InitCallback also calls on
 * success. From there the tracking flag is set first and ActivateApp follows, either at once or
 * from the status handler. The state that links these steps is _statusChanged, the subscription
 * held while an answer is awaited.
 */
#include "tracking/ZelFacebookController.h"

#include "platform/Engine.h"
#include "platform/sdk/Sdks.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru {
namespace {

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

ZelLog ZelFacebookController::_log("ZelFacebookController", DebugLevels::Debug);
ScopedConnection ZelFacebookController::_statusChanged;
const ClassWideReset ZelFacebookController::_reset([] {
  _statusChanged.Disconnect();
  _log = ZelLog("ZelFacebookController", DebugLevels::Debug);
});

void ZelFacebookController::Initialize() {
  FacebookSdk& sdk = Sdks::Facebook();
  if (sdk.IsInitialized()) {
    // No Init is made on this branch, so InitCallback does not carry the start on; OnInitialize is
    // called directly.
    OnInitialize();
    _log.Debug("Facebook SDK is already INITIALIZED!", "Initialize");
    return;
  }
  sdk.Init(&InitCallback, &OnHideEngine);
  _log.Debug("Initializing Facebook SDK", "Initialize");
}

void ZelFacebookController::InitCallback() {
  const bool initialized = Sdks::Facebook().IsInitialized();
  _log.Debug(std::string("Facebook initialize result: ") + BoolText(initialized));
  if (initialized)
    OnInitialize();
  else
    _log.Error("Failed to Initialize the Facebook SDK");
}

void ZelFacebookController::OnHideEngine(bool isGameShown) {
  // There may be no engine when the SDK calls, so that is checked first; true gives scale 1, false
  // stops time with 0.
  if (Engine::HasCurrent()) Engine::Current().Time().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void ZelFacebookController::OnInitialize() {
  if (ZelTqIDFAController::IsAuthorizationNeeded()) {
    const IDFAAuthorizationStatus status = ZelTqIDFAController::IDFAAuthorizationStatus();
    if (status == IDFAAuthorizationStatus::NotDetermined) {
      _log.Debug("Wait for authorization!");
      _statusChanged = ZelTqIDFAController::AuthorizationStatusChanged.Add(
          EventHandler<IDFAAuthorizationStatus>::Bind<&OnAuthorizationStatusChanged>());
      // Leaves the app unactivated for now; OnAuthorizationStatusChanged sets the flag and
      // activates it.
      return;
    }
    const bool enabled = status == IDFAAuthorizationStatus::Authorized;
    _log.Debug(std::string("AdvertiserTrackingEnabled: ") + BoolText(enabled));
    Sdks::Facebook().SetAdvertiserTrackingEnabled(enabled);
  } else {
    Sdks::Facebook().SetAdvertiserTrackingEnabled(true);
  }
  ActivateApp();
}

void ZelFacebookController::OnAuthorizationStatusChanged(
    IDFAAuthorizationStatus idfaAuthorizationStatus) {
  // Disconnected first, so that one answer leads to one activation even if the status changes
  // again later.
  _statusChanged.Disconnect();
  const bool enabled = idfaAuthorizationStatus == IDFAAuthorizationStatus::Authorized;
  _log.Debug(std::string("FacebookAdvertiserTrackingEnabled: ") + BoolText(enabled));
  Sdks::Facebook().SetAdvertiserTrackingEnabled(enabled);
  ActivateApp();
}

void ZelFacebookController::ActivateApp() {
  Sdks::Facebook().ActivateApp();
  _log.Info("Facebook activated");
}

}  // namespace makiru
