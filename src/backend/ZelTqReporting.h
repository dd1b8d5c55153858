#pragma once
// The account reports: the facts about a player that arrive once or rarely - where the install
// came from (attribution), the push-notification token, a change of AB test group, the
// advertising identifier - each a small request after the handshake. The acknowledged
// once-only reports are remembered in the save data ("tqIsAttributionUpdated",
// "tqIsPushTokenSent", "tqAdvertisingIdUpdated"), so they are sent once per installation.
// It also owns the session reporter and passes the advert calls to it.
//
//   ZelTq::Reporting().UpdatePlayerAttribution();     // sends the stored "tqConversionData"
//   ZelTq::Reporting().UpdateAbTestAttributes(3, 1, [](bool ok) { ... });
//
// A report is taken only when the backend answers HTTP 200 with "ServerReturnCode" 0
// (ReportAnswerOf): a refusal or a 200 that is no JSON leaves its flag unset. Failed
// attribution, push-token and advertiser-id reports are tried again for the life of the
// process: every 10 s of real time while no answer comes, backing off from 10 s up to 10
// minutes while the answers refuse them. The AB test report only tells its callback. A report
// asked for while the same kind is under way is refused by the routine runner.
//
// Created by ZelTq for the life of the engine; main thread only.

#include <functional>
#include <memory>
#include <string>

#include "backend/AdFormat.h"
#include "backend/ImpressionData.h"
#include "backend/ReportAnswer.h"
#include "backend/ZelTqSessionReporting.h"
#include "kit/JsonValue.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

class ZelTqReporting {
 public:
  ZelTqReporting();
  ZelTqReporting(const ZelTqReporting&) = delete;
  ZelTqReporting& operator=(const ZelTqReporting&) = delete;

  void UpdatePlayerAttribution();
  void UpdatePushToken(const std::string& pushToken, const std::string& oneSignalId);
  void UpdateAbTestAttributes(int abTestId, int abTestGroup, std::function<void(bool)> callback);
  void UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated);
  // The tracking-authorization status changed (the hook for the consent flow); `authorized`
  // sends the advertising identifier even when it was sent before. Heeded once.
  void OnTrackingAuthorizationChanged(bool authorized);

  void SaveAdWatched(const ImpressionData& impressionData);
  void SaveAdWatched(AdFormat adFormat);
  void UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat);

  ZelTqSessionReporting& SessionReporting() { return *_zelTqSessionReporting; }
  // The parsed answer of the last acknowledged attribution report.
  const kit::JsonObject& AppsFlyerAttributionParameters() const {
    return _appsFlyerAttributionParameters;
  }

  static constexpr int _retryInterval = 10;
  ZelLog Log{"ZelTq", DebugLevels::Debug};

 private:
  void OnAdvertisingIdReceived();
  Routine UpdatePlayerAdjustAttributionRoutine();
  Routine UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId);
  Routine UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                          std::function<void(bool)> callback);
  Routine ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated);
  static float RetryWait(ReportAnswer answer, RetryBackoff& backoff);

  std::unique_ptr<ZelTqSessionReporting> _zelTqSessionReporting;
  kit::JsonObject _appsFlyerAttributionParameters;
  bool _trackingStatusHeeded = false;
  RetryBackoff _attributionBackoff;
  RetryBackoff _pushTokenBackoff;
  RetryBackoff _advertiserIdBackoff;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
