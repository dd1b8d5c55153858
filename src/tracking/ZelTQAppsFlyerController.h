#pragma once
// The bridge between the AppsFlyer attribution SDK and the backend client. On its first frame
// it starts the SDK with the game's identifiers (the developer key from the deployment
// settings, the application id, the installation's device id as customer user id) and
// listens for the install's conversion data. On the first launch it keeps a filtered copy
// ("tqConversionData": the SDK's data without the click and cost details, always with
// "appsFlyerId"), decides whether the session came from a campaign (an "af_status" other than
// "Organic") and asks the backend client, once its handshake has succeeded, to report the
// attribution until the backend has acknowledged it. It also sends the game's own attribution
// events: "FirstSession" with its "Source" once the game's start gate opens on a first
// session, "ATTNativeOverlay" on each change of the tracking authorization, and
// "level_reached_N".
//
//   auto& bridge = engine.CreateGameObject("ZelTQAppsFlyerController")
//                      .AddComponent<ZelTQAppsFlyerController>();
//   bridge.SetDevToken(settings.appsFlyerDevKey);
//   ZelTQAppsFlyerController::DeeplinkCheckCompleted.Add([](bool found) { ... });
//
// A scene singleton kept across scene loads. The SDK's callbacks are bound weakly, so they do
// nothing once the component is gone; the class-wide members go back to their start when the
// engine ends. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "kit/SingletonBehaviour.h"
#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/sdk/AppsFlyerSdk.h"
#include "tracking/IDFAAuthorizationStatus.h"

namespace makiru {

class ZelTQAppsFlyerController final : public SingletonBehaviour<ZelTQAppsFlyerController> {
 public:
  // The SDK developer key: a deployment setting, kept in memory only.
  void SetDevToken(std::string devToken) { _devToken = std::move(devToken); }

  static void Report(const std::string& eventName,
                     const std::optional<AppsFlyerEventValues>& eventValues);
  static void SendLevelReachedEvent(int levelReached);

  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

  bool IsDeeplinkCheckCompleted() const { return _isDeeplinkCheckCompleted; }
  void SetIsDeeplinkCheckCompleted(bool value);
  // True for every status but "Organic", an empty or missing one included.
  bool IsDeeplinkSession() const { return !_afStatus || *_afStatus != "Organic"; }
  const std::optional<std::string>& AfStatus() const { return _afStatus; }

  static Event<bool> DeeplinkCheckCompleted;
  static const std::vector<std::string> _excludedFieldList;
  static ZelLog Log;

 protected:
  void OnAwake() override {}
  void Start() override;

 private:
  void SetAttribution(const std::string& afStatus);
  static void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
  static void ReportAuthorizationEvent(const std::string& decision);
  AppsFlyerConversionListener Listener();

  std::string _devToken;
  bool _isDeeplinkCheckCompleted = false;
  std::optional<std::string> _afStatus;
  ScopedConnection _statusChanged;
  static bool _isAuthorizationInitiatedAtStart;
  static bool _isInitialAuthorization;
  static int _authorizationCount;
  static const ClassWideReset _reset;
};

}  // namespace makiru
