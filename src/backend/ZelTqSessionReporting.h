#pragma once
// The session reporter: measures active play time (a stopwatch on the real clock that runs
// only while the app is in the foreground, from the game's readiness gate on), adds it up in
// the save data and reports it with the advert impressions collected since the last report.
//
//   ZelTq::Reporting().SaveAdWatched(AdFormat::RewardedVideo);   // counted for the next report
//
// Two modes, by the server's "legacyMarketingEnabled" game setting:
// - impression-based (usual): every 30 s of play and at each switch to the background the
//   stored time and impressions are packed into a keyed record ("tqSentImpressionData") and
//   sent to "/updateSessionData"; records taken by the backend are removed and their keys
//   ("tqUpdatedSessionDataKeys") confirmed to "/updateSessionDataSuccess". Failed sends and
//   confirmations are tried again every 10 s of real time; nothing is lost meanwhile.
// - legacy: at each switch to the background the stored time, the advert counts and the
//   revenue estimates go once to "/updateSession", without reading the answer.
//
// A send counts as taken only when the answer is HTTP 200 with a JSON object for its body
// (ZelTqHelper::IsBackendAnswer); otherwise the records or keys stay for the retry.
//
// Other stored keys: "tqRawImpressionData" (impressions not yet packed), "tqSessionDuration"
// (seconds not yet packed), "tqLastSessionDataKeySecond" (the second of the last record key:
// a new key takes a later second, so no two records share one), "tqMeasuredSessionSeconds"
// (every second of play this installation has measured and stored, saved together with the
// seconds themselves: what the backend should have counted once the records are sent, so a
// device's account can be set against the backend's). An unreadable stored text is
// reported on the console (whatever the logger's mode) and read as empty; the other keys keep their
// contents. Every stage is saved at once, so a kill at any moment resumes from the last stage.
//
// Created by ZelTqReporting for the life of the engine; main thread only.

#include <map>
#include <string>
#include <vector>

#include "backend/AdFormat.h"
#include "backend/ImpressionData.h"
#include "kit/Stopwatch.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace makiru {

class ZelTqSessionReporting {
 public:
  ZelTqSessionReporting();
  ~ZelTqSessionReporting();
  ZelTqSessionReporting(const ZelTqSessionReporting&) = delete;
  ZelTqSessionReporting& operator=(const ZelTqSessionReporting&) = delete;

  void SaveAdWatched(const ImpressionData& impressionData);
  void SaveAdWatched(AdFormat adFormat);
  void UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat);

  // Reports `duration` seconds (added to the stored time when `updateDuration`).
  void ReportSession(int duration, bool updateDuration);
  // The hook for the tracking-consent dialog shown at start: the time measured meanwhile is
  // not play time.
  void OnNativeDialogOpened(bool atStart);
  void OnTrackingStatusChanged();

  // Seconds of play this reporter has measured and stored since it was made.
  long long MeasuredSeconds() const { return _measuredSeconds; }

  static constexpr int _retryInterval = 10;
  static constexpr int _sendSessionDataInterval = 30;

 private:
  void OnPauseStateChanged(bool paused);
  void OnFocusStateChanged(bool hasFocus);
  void HandleTimerAndReportSession(bool shouldStop);
  void StartIntervalRoutine();
  void StopIntervalRoutine();
  Routine SendSessionDataInIntervalRoutine();
  void ReportSessionForImpressionBasedMarketing(bool updateDuration);
  Routine SendSessionDataRoutine(std::string sessionData, std::vector<std::string> keys,
                                 int duration);
  void ReportSessionForLegacyMarketing();
  void NotifyServerWithKeys();
  Routine NotifyServerRoutine();
  void ClearImpressions();
  void StoreImpressions();
  SentSessionDataContainer ReadSentRecords();
  static bool IsLegacy();

  Stopwatch _stopwatch;
  std::map<std::string, ImpressionData> _impressionDataCollection;
  std::vector<std::string> _impressionOrder;
  int _rewardedCountInCurrentSession = 0;
  int _interstitialCountInCurrentSession = 0;
  int _bannerCountInCurrentSession = 0;
  double _estimatedBannerRevenue = 0;
  double _estimatedInterstitialRevenue = 0;
  double _estimatedRewardedRevenue = 0;
  bool _isSessionDataUpdateInProgress = false;
  long long _measuredSeconds = 0;
  ZelLog _log{"ZelTqSessionReporting", DebugLevels::Debug};
  ScopedConnections _subscriptions;
};

}  // namespace makiru
