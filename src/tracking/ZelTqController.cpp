/*
 * Passes the component's hooks straight on to ZelTqControllerBase and fills in the authorization
 * step by calling ZelTqIDFAController.
 */
#include "tracking/ZelTqController.h"

#include "tracking/ZelTqIDFAController.h"

namespace makiru {

void ZelTqController::OnAwake() {
  ZelTqControllerBase::OnAwake();
}

void ZelTqController::OnApplicationPause(bool pauseStatus) {
  ZelTqControllerBase::OnApplicationPause(pauseStatus);
}

void ZelTqController::OnApplicationFocus(bool hasFocus) {
  ZelTqControllerBase::OnApplicationFocus(hasFocus);
}

void ZelTqController::OnQualitySettingsApplied(int qualitySetting) {
  ZelTqControllerBase::OnQualitySettingsApplied(qualitySetting);
}

void ZelTqController::TryToInitiateTrackingAuthorization() {
  // The null callback also replaces one that is still pending there, so nothing is run when the
  // flow ends.
  ZelTqIDFAController::TryToInitiateAuthorization(true, true, nullptr);
}

}  // namespace makiru
