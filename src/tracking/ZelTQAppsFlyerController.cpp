/*
 * Starts the attribution SDK and turns what it calls back with into saved data, a session status
 * and reports to the backend. Start hands over the identifiers and the listener; the conversion
 * data then passes through onConversionDataSuccess to SetAttribution, which asks for the backend
 * report and raises DeeplinkCheckCompleted. Events go out through the static Report, which sends
 * at once, so callers that need the configuration wrap it in a DoAfterInitialized callback. Those
 * callbacks use only static members and therefore do not depend on the component still being
 * there.
 */
#include "tracking/ZelTQAppsFlyerController.h"

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "kit/DeviceUtility.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JsonReading.h"
#include "platform/WeakBind.h"
#include "platform/sdk/Sdks.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru {
namespace {

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

// Runs after the handshake and checks for reporters first, since Reporting() is used without any
// other test.
void RequestAttributionReport() {
  if (ZelTq::HasReporters()) ZelTq::Reporting().UpdatePlayerAttribution();
}

}  // namespace

Event<bool> ZelTQAppsFlyerController::DeeplinkCheckCompleted;
ZelLog ZelTQAppsFlyerController::Log("ZelTQAppsFlyerController", DebugLevels::Debug);
bool ZelTQAppsFlyerController::_isAuthorizationInitiatedAtStart = false;
bool ZelTQAppsFlyerController::_isInitialAuthorization = false;
int ZelTQAppsFlyerController::_authorizationCount = 0;
const std::vector<std::string> ZelTQAppsFlyerController::_excludedFieldList = {
    "click_time",     "is_branded_link",   "ts",
    "agency",         "http_referrer",     "af_cpi",
    "cost_cents_USD", "is_universal_link", "install_time",
    "iscache",        "af_click_lookback", "af_r",
    "clickid",        "is_first_launch",   "redirect_response_data",
    "orig_cost",      "match_type",        "retargeting_conversion_type",
    "af_message"};
// Repeats the starting values of the definitions above, so a change to one of them, such as the
// log level, has to be made in both places. The field list is constant and needs no reset.
const ClassWideReset ZelTQAppsFlyerController::_reset([] {
  DeeplinkCheckCompleted.Clear();
  Log = ZelLog("ZelTQAppsFlyerController", DebugLevels::Debug);
  _isAuthorizationInitiatedAtStart = false;
  _isInitialAuthorization = false;
  _authorizationCount = 0;
});

void ZelTQAppsFlyerController::Start() {
  GetGameObject().MarkDontDestroyOnLoad();
  // Subscribes only while the answer is still open; a status already decided at start sends no
  // "ATTNativeOverlay". The connection is a member, so it ends with the component.
  if (ZelTqIDFAController::IsAuthorizationNeeded() &&
      ZelTqIDFAController::IDFAAuthorizationStatus() == IDFAAuthorizationStatus::NotDetermined)
    _statusChanged = ZelTqIDFAController::AuthorizationStatusChanged.Add(
        EventHandler<IDFAAuthorizationStatus>::Bind<&OnAuthorizationStatusChanged>());

  AppsFlyerSdk& sdk = Sdks::AppsFlyer();
  sdk.SetIsDebug(false);
  sdk.StartAdRevenue();

  // A device id already in the store wins over a freshly determined one, which keeps the customer
  // user id the same as the stored installation's. It is set before the SDK is initialized and
  // started.
  std::string deviceId = Engine::Current().Store().GetString("tqDeviceId");
  if (deviceId.empty()) deviceId = DeviceUtility::GetDeviceUniqueId();
  Log.Debug("Device ID: " + deviceId, "Appsflyer Start");
  sdk.SetCustomerUserId(deviceId);

  const std::string applicationId = Engine::Current().GetDevice().ApplicationId();
  if (applicationId.empty()) {
    Log.Warning("Appsflyer cannot be initialized since AndroidId cannot be found in the project.");
  } else if (_devToken.empty()) {
    Log.Warning("Appsflyer cannot be initialized since no developer key is set.");
  } else {
    sdk.SetCollectAndroidId(true);
    sdk.InitSdk(_devToken, applicationId, Listener());
  }
  sdk.StartSdk();

  // The configuration is fetched inside the callback, because it may not exist yet when Start
  // runs. Without one, or on a later session, nothing is sent.
  ZelTqControllerBase::DoAfterInitialized([] {
    const ZelTqConfig* config = ZelTq::Config();
    if (!config || !config->IsFirstSession()) return;
    Log.Debug("Sending first session report...");
    Report("FirstSession", AppsFlyerEventValues{{"Source", config->GetNonEmptyRefSource()}});
    Log.Debug("First session report sent!");
  });
}

// The callbacks are matched by position: conversion data, its failure, app-open attribution, its
// failure. Their parameters all have the same type, so swapping two would still compile.
AppsFlyerConversionListener ZelTQAppsFlyerController::Listener() {
  return AppsFlyerConversionListener{
      BindWeak(this, [](ZelTQAppsFlyerController& self,
                        const std::string& text) { self.onConversionDataSuccess(text); }),
      BindWeak(this, [](ZelTQAppsFlyerController& self,
                        const std::string& error) { self.onConversionDataFail(error); }),
      BindWeak(this, [](ZelTQAppsFlyerController& self,
                        const std::string& text) { self.onAppOpenAttribution(text); }),
      BindWeak(this, [](ZelTQAppsFlyerController& self, const std::string& error) {
        self.onAppOpenAttributionFailure(error);
      })};
}

void ZelTQAppsFlyerController::Report(const std::string& eventName,
                                      const std::optional<AppsFlyerEventValues>& eventValues) {
  Sdks::AppsFlyer().SendEvent(eventName, eventValues);
}

// The level is part of the event name and no values go with it: level 5 sends "level_reached_5".
void ZelTQAppsFlyerController::SendLevelReachedEvent(int levelReached) {
  Log.Debug("Sending level reached event: " + std::to_string(levelReached));
  Report("level_reached_" + std::to_string(levelReached), std::nullopt);
}

void ZelTQAppsFlyerController::onConversionDataSuccess(const std::string& conversionData) {
  Log.Debug("didReceiveConversionData", conversionData);
  const std::string appsFlyerId = Sdks::AppsFlyer().GetAppsFlyerId();
  Log.Debug("AppsFlyerId: " + appsFlyerId);
  Json data = ReadJsonText(conversionData);
  if (!data.is_object()) {
    // Kept out of the save data and the report: nothing can be told from it.
    Log.Error("The conversion data is not a JSON object; it is ignored.",
              "onConversionDataSuccess");
    return;
  }
  // Read before the loop below, which erases this very field. A missing or non-boolean value
  // counts as not the first launch, so the saved copy is left alone.
  const auto firstLaunchValue = data.find("is_first_launch");
  const bool firstLaunch = firstLaunchValue != data.end() && firstLaunchValue->is_boolean() &&
                           firstLaunchValue->get<bool>();
  for (const std::string& key : _excludedFieldList) data.erase(key);
  // An id that came with the data is kept; the SDK's own is only filled in when there is none.
  if (!data.contains("appsFlyerId")) data["appsFlyerId"] = appsFlyerId;
  if (firstLaunch && ZelTq::Config()) {
    Log.Debug("First Launch, writing conversion data");
    // The replace handler substitutes invalid UTF-8 in the SDK's text; the default one would throw
    // from dump.
    ZelTq::Config()->SetConversionData(data.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  // A string is taken without its quotes, because dump would give "Organic" with quotes inside the
  // text and the comparison in IsDeeplinkSession would no longer match. Other types become their
  // JSON text, so null gives "null", and a missing field gives an empty string.
  const auto status = data.find("af_status");
  std::string afStatus;
  if (status != data.end())
    afStatus = status->is_string() ? status->get<std::string>() : status->dump();
  SetAttribution(afStatus);
}

// Only logs: the status and the completed flag stay as they were, and DeeplinkCheckCompleted is
// not raised.
void ZelTQAppsFlyerController::onConversionDataFail(const std::string& error) {
  Log.Debug("didReceiveConversionDataWithError", error);
}

void ZelTQAppsFlyerController::onAppOpenAttribution(const std::string& attributionData) {
  Log.Debug("onAppOpenAttribution", attributionData);
}

void ZelTQAppsFlyerController::onAppOpenAttributionFailure(const std::string& error) {
  Log.Debug("onAppOpenAttributionFailure", error);
}

// The status is stored first, since both IsDeeplinkSession and the event raised at the end read
// it. The backend is asked only while the attribution is not yet marked as updated, but the check
// is completed either way, and listeners may hear of it before the report goes out.
void ZelTQAppsFlyerController::SetAttribution(const std::string& afStatus) {
  _afStatus = afStatus;
  Log.Info(IsDeeplinkSession() ? "Valid Deeplink is FOUND!" : "Valid deeplink could NOT be found!");
  if (ZelTq::Config() && ZelTq::Config()->IsAttributionUpdated()) {
    Log.Debug("Attribution is ALREADY updated!");
  } else {
    ZelTq::DoAfterInitialized(std::function<void()>([] { RequestAttributionReport(); }));
  }
  SetIsDeeplinkCheckCompleted(true);
}

// The flag is set before the event, so a listener that asks IsDeeplinkCheckCompleted sees true.
// Setting false raises nothing.
void ZelTQAppsFlyerController::SetIsDeeplinkCheckCompleted(bool value) {
  _isDeeplinkCheckCompleted = value;
  if (value) DeeplinkCheckCompleted.Raise(_afStatus.has_value() && !_afStatus->empty());
}

void ZelTQAppsFlyerController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
  Log.Debug("Report Authorization status: ", ToString(status));
  ReportAuthorizationEvent(ToString(status));
}

// The decision is captured by copy because the callback may run long after the caller's string is
// gone. The test ids are read when it runs and become "0" without a configuration; all values are
// sent as text.
void ZelTQAppsFlyerController::ReportAuthorizationEvent(const std::string& decision) {
  ZelTq::DoAfterInitialized(std::function<void()>([decision] {
    const ZelTqConfig* config = ZelTq::Config();
    const std::string abTestId = std::to_string(config ? config->AbTestId() : 0);
    const std::string abTestGroup = std::to_string(config ? config->AbTestGroup() : 0);
    const std::string count = std::to_string(_authorizationCount);
    Log.Debug("ATTNativeOverlay event Reported!\nAbTestId: " + abTestId +
              "\nAbTestGroup: " + abTestGroup + "\nResult: " + decision +
              "\nAtStart: " + BoolText(_isAuthorizationInitiatedAtStart) +
              "\nIsInitial: " + BoolText(_isInitialAuthorization) + "\nCount: " + count);
    Report("ATTNativeOverlay",
           AppsFlyerEventValues{{"AbTestId", abTestId},
                                {"AbTestGroup", abTestGroup},
                                {"Result", decision},
                                {"AtStart", BoolText(_isAuthorizationInitiatedAtStart)},
                                {"IsInitial", BoolText(_isInitialAuthorization)},
                                {"Count", count}});
  }));
}

}  // namespace makiru
