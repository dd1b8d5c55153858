#pragma once
// The desktop stand-in of the AppsFlyer attribution SDK. Every call is recorded in an
// SdkCallLog (service "appsflyer"; the developer key only as whether one was given). The
// install's conversion data comes from an attribution service over the engine's HTTP client:
//
//   auto sdk = std::make_shared<DesktopAppsFlyer>(log, [](const std::string& deviceId) {
//     HttpRequest request{.url = base + "/conversionData", .form = CommonFields(),
//                         .timeoutSeconds = 10, .chunkedTransfer = false};
//     request.form.AddField("deviceId", deviceId);
//     return std::optional<HttpRequest>(request);
//   });
//
// StartSdk, after InitSdk, asks for the data of the customer user id on the next frame. An
// answer of HTTP 200 whose JSON has "ServerReturnCode" 0 and the text "conversionData" reaches
// the listener's onConversionDataSuccess; anything else its onConversionDataFail with what
// went wrong. Without a service (no request maker, or one that gives none) the install is
// organic: {"af_status":"Organic","af_message":"organic install","is_first_launch":B}, B true
// only the first time on this installation (remembered in the engine's store under
// "afDesktopLaunched"). The callbacks run in a routine of the engine's scheduler, so they
// arrive on the main thread, never inside StartSdk; they end with the engine.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/sdk/AppsFlyerSdk.h"
#include "platform/sdk/SdkCallLog.h"

namespace makiru {

using ConversionDataRequest = std::function<std::optional<HttpRequest>(const std::string&)>;

class DesktopAppsFlyer final : public AppsFlyerSdk {
 public:
  DesktopAppsFlyer(std::shared_ptr<SdkCallLog> log, ConversionDataRequest conversionData)
      : _log(std::move(log)), _conversionData(std::move(conversionData)) {}

  void SetIsDebug(bool debug) override;
  void StartAdRevenue() override;
  void SetCustomerUserId(const std::string& id) override;
  void SetCollectAndroidId(bool collect) override;
  void InitSdk(const std::string& devKey, const std::string& appId,
               AppsFlyerConversionListener listener) override;
  void StartSdk() override;
  std::string GetAppsFlyerId() const override;
  void SendEvent(const std::string& eventName,
                 const std::optional<AppsFlyerEventValues>& eventValues) override;

  static constexpr const char* LaunchedKey = "afDesktopLaunched";

 private:
  std::shared_ptr<SdkCallLog> _log;
  ConversionDataRequest _conversionData;
  std::string _customerUserId;
  std::optional<AppsFlyerConversionListener> _listener;
};

}  // namespace makiru
