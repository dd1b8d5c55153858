#pragma once
// The backend controller placed in the first scene: ZelTqControllerBase with the tracking
// authorization step of the gate's opening, which lives in this layer.
//
//   engine.CreateGameObject("ZelTqController").AddComponent<ZelTqController>(settings);
//
// Its own hooks only call the base's; see ZelTqControllerBase for the lifecycle and events.

#include "backend/ZelTqControllerBase.h"

namespace makiru {

class ZelTqController final : public ZelTqControllerBase {
 public:
  using ZelTqControllerBase::ZelTqControllerBase;

  void OnQualitySettingsApplied(int qualitySetting) override;

 protected:
  void OnAwake() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationFocus(bool hasFocus) override;
  // Asks the tracking-authorization controller for its flow: interval overridden, at start, no
  // continuation.
  void TryToInitiateTrackingAuthorization() override;
};

}  // namespace makiru
