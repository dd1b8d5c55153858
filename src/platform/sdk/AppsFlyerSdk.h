#pragma once
// The AppsFlyer attribution SDK, as the attribution bridge calls it.
//
//   sdk.SetIsDebug(false);
//   sdk.SetCustomerUserId(deviceId);
//   sdk.InitSdk(devKey, "com.example.game", listener);
//   sdk.StartSdk();   // the listener hears the install's conversion data later
//   sdk.SendEvent("FirstSession", AppsFlyerEventValues{{"Source", "Organic"}});
//
// The listener's callbacks receive the SDK's JSON text and arrive later, on the main thread,
// inside a frame; one that is empty is not called. A listener that may go away binds its
// callbacks weakly (platform/WeakBind.h). Events are fire and forget; their values keep their
// order.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace makiru {

using AppsFlyerEventValues = std::vector<std::pair<std::string, std::string>>;

struct AppsFlyerConversionListener {
  std::function<void(const std::string& conversionData)> onConversionDataSuccess;
  std::function<void(const std::string& error)> onConversionDataFail;
  std::function<void(const std::string& attributionData)> onAppOpenAttribution;
  std::function<void(const std::string& error)> onAppOpenAttributionFailure;
};

class AppsFlyerSdk {
 public:
  virtual ~AppsFlyerSdk() = default;
  virtual void SetIsDebug(bool debug) = 0;
  virtual void StartAdRevenue() = 0;
  virtual void SetCustomerUserId(const std::string& id) = 0;
  virtual void SetCollectAndroidId(bool collect) = 0;
  virtual void InitSdk(const std::string& devKey, const std::string& appId,
                       AppsFlyerConversionListener listener) = 0;
  virtual void StartSdk() = 0;
  // The SDK's own id of this installation.
  virtual std::string GetAppsFlyerId() const = 0;
  virtual void SendEvent(const std::string& eventName,
                         const std::optional<AppsFlyerEventValues>& eventValues) = 0;
};

}  // namespace makiru
