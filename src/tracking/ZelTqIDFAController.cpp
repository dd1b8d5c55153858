/*
 * Holds the state of the tracking authorization flow: the status, one pending callback, the remote
 * settings and a few values in the engine's store. TryToInitiateAuthorization keeps the callback
 * and, as IsAuthorizationNeeded returns false, runs it before returning.
 * TriggerRequestAuthorization either raises the event for the custom overlay or calls
 * RequestAuthorization, which records the request in the store. The store functions need a current
 * engine.
 */
#include "tracking/ZelTqIDFAController.h"

#include "platform/Engine.h"

namespace makiru {

IDFAAuthorizationStatus ZelTqIDFAController::_status = IDFAAuthorizationStatus::NotNecessary;
std::function<void()> ZelTqIDFAController::_callback;
ZelLog ZelTqIDFAController::_log("ZelTqIDFAController", DebugLevels::Debug);
// Optional, because the remote variables are made in Initialize and not during static
// initialization, when there is no engine yet.
std::optional<RemoteInt> ZelTqIDFAController::_idfaAuthorizationInterval;
std::optional<RemoteInt> ZelTqIDFAController::_idfaAuthorizationInitialThreshold;
std::optional<RemoteBool> ZelTqIDFAController::_idfaAuthorizationEnabled;
std::optional<RemoteBool> ZelTqIDFAController::_idfaAuthorizationWithCustomUi;
Event<IDFAAuthorizationStatus> ZelTqIDFAController::AuthorizationStatusChanged;
Event<bool, bool> ZelTqIDFAController::IDFACustomUiAuthorizationInitiated;
Event<bool, bool, int> ZelTqIDFAController::IDFANativeUiAuthorizationInitiated;
const ClassWideReset ZelTqIDFAController::_reset([] {
  _status = IDFAAuthorizationStatus::NotNecessary;
  _callback = nullptr;
  // Destroys the remote variables; until the next Initialize, Read falls back to the defaults its
  // callers pass.
  _idfaAuthorizationInterval.reset();
  _idfaAuthorizationInitialThreshold.reset();
  _idfaAuthorizationEnabled.reset();
  _idfaAuthorizationWithCustomUi.reset();
  AuthorizationStatusChanged.Clear();
  IDFACustomUiAuthorizationInitiated.Clear();
  IDFANativeUiAuthorizationInitiated.Clear();
});

namespace {

constexpr const char* kRequestedKey = "idfaAuthorizationRequested";
constexpr const char* kTotalTryCountKey = "idfaAuthorizationTotalTryCount";
constexpr const char* kInGameInitialShownKey = "idfaAuthorizationInGameInitialShown";

// A setting read before Initialize made its variable is its default.
bool Read(const std::optional<RemoteBool>& variable, bool defaultValue) {
  return variable ? variable->Value() : defaultValue;
}

}  // namespace

void ZelTqIDFAController::Initialize() {
  _idfaAuthorizationInterval.emplace("idfaAuthorizationInterval", 3);
  _idfaAuthorizationInitialThreshold.emplace("idfaAuthorizationInitialThreshold", 1);
  // The defaults of this setting and the next, true and false, are repeated where Read is called,
  // so both places must change together. A second Initialize replaces the variables with new ones.
  _idfaAuthorizationEnabled.emplace("idfaAuthorizationEnabled", true);
  _idfaAuthorizationWithCustomUi.emplace("idfaAuthorizationWithCustomUi", false);
}

bool ZelTqIDFAController::IsAuthorizationNeeded() {
  _log.Debug("Request Authorization is ONLY avaliable in iOS");
  return false;
}

void ZelTqIDFAController::TryToInitiateAuthorization(bool, bool, std::function<void()> callback) {
  // Stored before the check, since ExecuteCallback takes it from the member. A callback still
  // pending from an earlier call is replaced without being run.
  _callback = std::move(callback);
  if (!IsAuthorizationNeeded()) ExecuteCallback();
}

void ZelTqIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
  if (!Read(_idfaAuthorizationWithCustomUi, false)) {
    RequestAuthorization(false, false);
    return;
  }
  // On this path nothing is recorded as requested; the event is all that happens here, and with no
  // handler added the call has no effect.
  IDFACustomUiAuthorizationInitiated.Raise(atStart, isInitial);
}

void ZelTqIDFAController::RequestAuthorization(bool, bool) {
  // One request per save: once the stored flag is 1, later calls return here, in later runs too.
  // Switching the setting off stops the request without touching the flag.
  if (!Read(_idfaAuthorizationEnabled, true) || IDFAAuthorizationRequested()) return;
  SetIDFAAuthorizationRequested(true);
  // The platform's prompt would follow here on a platform that has one.
  IsAuthorizationNeeded();
}

void ZelTqIDFAController::ExecuteCallback() {
  // Cleared before the call, so that a callback that starts a new flow keeps its own.
  std::function<void()> callback = std::move(_callback);
  // A moved-from std::function has unspecified content, so it is emptied explicitly; a second
  // ExecuteCallback then finds nothing to run.
  _callback = nullptr;
  if (callback) callback();
}

bool ZelTqIDFAController::IDFAAuthorizationRequested() {
  return Engine::Current().Store().GetInt(kRequestedKey, 0) == 1;
}

void ZelTqIDFAController::SetIDFAAuthorizationRequested(bool value) {
  Engine::Current().Store().SetInt(kRequestedKey, value ? 1 : 0);
}

int ZelTqIDFAController::IDFAAuthorizationTotalTryCount() {
  // A missing entry reads as 0, the same as a stored zero.
  return Engine::Current().Store().GetInt(kTotalTryCountKey, 0);
}

void ZelTqIDFAController::SetIDFAAuthorizationTotalTryCount(int value) {
  Engine::Current().Store().SetInt(kTotalTryCountKey, value);
}

bool ZelTqIDFAController::IDFAAuthorizationInGameInitialShown() {
  return Engine::Current().Store().GetInt(kInGameInitialShownKey, 0) == 1;
}

void ZelTqIDFAController::SetIDFAAuthorizationInGameInitialShown(bool value) {
  Engine::Current().Store().SetInt(kInGameInitialShownKey, value ? 1 : 0);
}

}  // namespace makiru
