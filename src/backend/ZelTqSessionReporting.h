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
//   ("tqUpdatedSessionDataKeys") confirmed to "/updateSessionDataSuccess". A long queue (a
//   player offline for days) goes in parts one after the other, each form well under the 8 KB
//   that servers commonly read (PartFormBytes), and each part leaves the queue as soon as it is
//   taken; the confirmation goes in parts as well. Sends and confirmations without an answer
//   are tried again every 10 s of real time; the interval goes on packing a record every 30 s
//   meanwhile, so nothing is lost.
// - legacy: at each switch to the background the stored time, the advert counts and the
//   revenue estimates go once to "/updateSession", without reading the answer.
//
// A send counts as taken only when the backend answers HTTP 200 with "ServerReturnCode" 0
// (ReportAnswerOf); otherwise the records or keys stay for the retry. A refusal (a wrong secret
// key, an unknown player) or a 200 that is no JSON is answered the same way when sent again at
// once, so those retries back off, 10 s doubling up to 10 minutes, and until the retry is due
// the reports only pack their records. A part refused as too large (413) is sent again in
// halves; a single record refused so waits for the backed-off retry while the others go.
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

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "backend/AdFormat.h"
#include "backend/ImpressionData.h"
#include "backend/ReportAnswer.h"
#include "kit/Stopwatch.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/net/HttpClient.h"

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
  // The largest form body of one part of session records or keys. cpp-httplib refuses a form
  // over 8,192 bytes, as do many servers and proxies; a record or key larger than this alone
  // still goes alone.
  static constexpr std::size_t PartFormBytes = 6144;

 private:
  void OnPauseStateChanged(bool paused);
  void OnFocusStateChanged(bool hasFocus);
  void HandleTimerAndReportSession(bool shouldStop);
  void StartIntervalRoutine();
  void StopIntervalRoutine();
  Routine SendSessionDataInIntervalRoutine();
  void ReportSessionForImpressionBasedMarketing(bool updateDuration);
  static HttpRequest SessionDataRequest(std::string sessionData);
  std::size_t RecordsInPart(const std::vector<SentSessionData>& queue);
  Routine SendSessionDataRoutine(SentSessionDataContainer records);
  void ScheduleSessionDataRetry(ReportAnswer answer);
  void RetrySessionData();
  // Takes the records of a part the backend took off the stored queue, and stores their keys
  // for the confirmation.
  void TakeRecords(const std::vector<SentSessionData>& part);
  void ReportSessionForLegacyMarketing();
  void NotifyServerWithKeys();
  static HttpRequest ConfirmationRequest(std::string keys);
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
  // A backed-off retry of the session data is scheduled: until it runs, reports only pack.
  bool _sessionDataHeld = false;
  RetryBackoff _sessionDataBackoff;
  RetryBackoff _confirmationBackoff;
  // Lowered when the server refuses a part as too large, for the life of the reporter.
  std::size_t _recordsPerPartLimit = std::numeric_limits<std::size_t>::max();
  std::size_t _keysPerPartLimit = std::numeric_limits<std::size_t>::max();
  long long _measuredSeconds = 0;
  ZelLog _log{"ZelTqSessionReporting", DebugLevels::Debug};
  ScopedConnections _subscriptions;
};

}  // namespace makiru
