/*
 * Counts play time and watched ads, keeps them in the store and delivers them to the tracker.
 * ReportSession adds the time to the store; outside legacy mode, stored time and impressions are
 * then packed into a keyed record, the queued records are sent in parts, and TakeRecords replaces
 * each accepted record by its key, which NotifyServerRoutine confirms in a second request. Legacy
 * mode sends one form with totals instead. Progress is written to the store at each step, so a
 * failed delivery resumes from there. _isSessionDataUpdateInProgress admits one report at a time
 * and must be cleared on each way out.
 */
#include "backend/ZelTqSessionReporting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <sstream>

#include "backend/ReportAnswer.h"
#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "kit/CoroutineController.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/net/HttpWait.h"
#include "platform/store/KeyValueStore.h"

namespace makiru {

namespace {

// Impressions not yet packed into a record.
constexpr const char* kRawImpressionKey = "tqRawImpressionData";
// Packed records that the server has not yet accepted; a record leaves this list only through
// TakeRecords.
constexpr const char* kSentImpressionKey = "tqSentImpressionData";
// Comma-separated keys of accepted records whose confirmation is still due.
constexpr const char* kUpdatedKeysKey = "tqUpdatedSessionDataKeys";
// Seconds not yet packed or sent; set back to 0 when a report takes them over.
constexpr const char* kDurationKey = "tqSessionDuration";
// The second used in the newest record key, kept so that keys go on rising across launches.
constexpr const char* kLastKeySecondKey = "tqLastSessionDataKeySecond";
// Running total of the measured seconds; unlike the session duration it is not set back when a
// record is packed.
constexpr const char* kMeasuredKey = "tqMeasuredSessionSeconds";
// Names the interval routine for the runner, so that it can be found and stopped.
constexpr const char* kIntervalKey = "tqSendSessionDataInInterval";
constexpr const char* kEmpty = "{}";
// These two name the pending retry waits; while one is running, no second wait of its kind is
// scheduled.
constexpr const char* kRetryDataKey = "RetrySessionData";
constexpr const char* kRetrySuccessKey = "RetrySessionSuccess";

KeyValueStore& Store() {
  return Engine::Current().Store();
}

// Empty pieces are dropped, so "a,,b" gives a and b, and an empty text gives no keys.
std::vector<std::string> SplitKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::stringstream stream(text);
  for (std::string key; std::getline(stream, key, ',');)
    if (!key.empty()) keys.push_back(key);
  return keys;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ",") + key;
  return text;
}

std::string FailureText(const char* what, const HttpResponse& response) {
  return std::string(what) + "\nresponseCode: " + std::to_string(response.status) +
         "\nerror: " + response.error + "\ntext: " + response.body;
}

// How many of `available` items from the front go in one part: `costOf(i)` is the bytes item
// i adds to the URL-escaped form, `baseBytes` the bytes of the form with an empty list and
// `separatorBytes` the bytes between two items. As many as keep the form within
// ZelTqSessionReporting::PartFormBytes, at least one (an item larger than that goes alone).
std::size_t FittingCount(std::size_t available,
                         const std::function<std::size_t(std::size_t)>& costOf,
                         std::size_t baseBytes, std::size_t separatorBytes) {
  std::size_t bytes = baseBytes;
  std::size_t count = 0;
  while (count < available) {
    // The separator counts from the second item on. With a base of 100 bytes, items of 50, a
    // separator of 3 and a limit of 210, the sums are 150, 203 and 256, so two items go.
    bytes += costOf(count) + (count > 0 ? separatorBytes : 0);
    if (count > 0 && bytes > ZelTqSessionReporting::PartFormBytes) break;
    ++count;
  }
  return count;
}

// The revenue as the invariant culture writes it.
std::string InvariantText(double value) {
  std::ostringstream text;
  // The classic locale keeps the decimal point a point whatever the global locale is. The stream's
  // default precision applies, so 1234.567 is written as 1234.57.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

}  // namespace

ZelTqSessionReporting::ZelTqSessionReporting() {
  // The impressions a previous run recorded but did not pack stay counted.
  const std::string stored = Store().GetString(kRawImpressionKey, kEmpty);
  if (const auto impressions = ImpressionDataContainer::FromJson(stored)) {
    // The order list gets a key only when the map took it, which keeps the two in step. Of stored
    // entries with the same key the first one stays.
    for (const ImpressionData& data : impressions->impressionDataList)
      if (_impressionDataCollection.emplace(data.Key(), data).second)
        _impressionOrder.push_back(data.Key());
  } else {
    Console::Error(
        "ZelTqSessionReporting: the stored impressions cannot be read and are dropped: " +
        stored.substr(0, 80));
    // Replaces the unreadable text, so that the next packing does not stumble over it again.
    Store().SetString(kRawImpressionKey, kEmpty);
  }
  // Time is measured as soon as the controller is ready, without waiting for the handshake;
  // ReportSession stores such early seconds even though it cannot send them yet.
  ZelTqControllerBase::DoAfterInitialized([this] {
    _subscriptions += ZelTqControllerBase::PauseStateChanged.Add(
        EventHandler<bool>::Bind<&ZelTqSessionReporting::OnPauseStateChanged>(this));
    _subscriptions += ZelTqControllerBase::FocusStateChanged.Add(
        EventHandler<bool>::Bind<&ZelTqSessionReporting::OnFocusStateChanged>(this));
    _stopwatch.Start();
  });
  // After the handshake the first report adds no time but packs and sends what earlier runs left
  // in the store. Legacy mode has neither this report nor the interval routine.
  ZelTq::DoAfterInitialized([this] {
    if (IsLegacy()) return;
    ReportSession(0, false);
    StartIntervalRoutine();
  });
}

ZelTqSessionReporting::~ZelTqSessionReporting() {
  StopIntervalRoutine();
}

bool ZelTqSessionReporting::IsLegacy() {
  return ZelTq::GameSettings().LegacyMarketingEnabled();
}

void ZelTqSessionReporting::OnPauseStateChanged(bool paused) {
  HandleTimerAndReportSession(paused);
}

// Losing focus counts as a pause, hence the negation. When both events come for one switch to the
// background, the second finds the watch stopped and does nothing.
void ZelTqSessionReporting::OnFocusStateChanged(bool hasFocus) {
  HandleTimerAndReportSession(!hasFocus);
}

void ZelTqSessionReporting::OnNativeDialogOpened(bool atStart) {
  if (atStart) _stopwatch.Stop();
}

// Starts the watch again if it was stopped; a running watch goes on untouched.
void ZelTqSessionReporting::OnTrackingStatusChanged() {
  HandleTimerAndReportSession(false);
}

void ZelTqSessionReporting::HandleTimerAndReportSession(bool shouldStop) {
  if (shouldStop) {
    // A stopped watch was dealt with when it stopped; going on would report the same seconds
    // twice.
    if (!_stopwatch.IsRunning()) return;
    _stopwatch.Stop();
    ReportSession(_stopwatch.ElapsedRoundedSeconds(), true);
  } else if (!_stopwatch.IsRunning()) {
    // Restart begins at zero because the seconds before the stop have already been reported.
    _stopwatch.Restart();
  }
}

// Stops a running routine first, so there is only one and its wait begins anew. The stopwatch is
// not touched: if it stood at 12 s, the next 30 s tick reports about 42 s.
void ZelTqSessionReporting::StartIntervalRoutine() {
  StopIntervalRoutine();
  CoroutineController::StartCoroutine(SendSessionDataInIntervalRoutine(), kIntervalKey);
}

void ZelTqSessionReporting::StopIntervalRoutine() {
  // The destructor comes through here too, possibly when there is no current engine, so that is
  // tested before the runner is asked.
  if (Engine::HasCurrent() && CoroutineController::IsCoroutineRunning(kIntervalKey))
    CoroutineController::StopCoroutine(kIntervalKey);
}

Routine ZelTqSessionReporting::SendSessionDataInIntervalRoutine() {
  for (;;) {
    co_yield Wait::Seconds(_sendSessionDataInterval);
    // In the background the time was reported when the watch stopped; on a desktop the frames
    // go on meanwhile, and reporting it again would count it twice.
    if (!_stopwatch.IsRunning()) continue;
    _log.Debug("Interval arrived. Send Session Data!");
    // The watch is stopped, read and restarted before the report, so the next interval counts only
    // new time.
    _stopwatch.Stop();
    const int elapsed = _stopwatch.ElapsedRoundedSeconds();
    _stopwatch.Restart();
    ReportSession(elapsed, true);
  }
}

// The time is stored before any test that may end the call, so seconds measured before the
// handshake or during a running report wait in the store for the next one. With updateDuration
// false, `duration` is ignored.
void ZelTqSessionReporting::ReportSession(int duration, bool updateDuration) {
  if (updateDuration) {
    // Counts for this object only; the stored total below spans launches.
    _measuredSeconds += duration;
    Store().SetInt(kDurationKey, Store().GetInt(kDurationKey) + duration);
    // Saved with the time itself, so that a kill at any moment leaves the two in step.
    Store().SetLong(kMeasuredKey, Store().GetLong(kMeasuredKey) + duration);
    Store().Save();
  }
  if (!ZelTq::IsInitialized()) return;
  if (IsLegacy()) {
    ReportSessionForLegacyMarketing();
    return;
  }
  // Refusing loses nothing: the time is already stored, and impressions are stored as they come.
  if (_isSessionDataUpdateInProgress) {
    _log.Error("Task Is Already Running!");
    return;
  }
  // From here the called method must clear the flag itself or leave that to
  // SendSessionDataRoutine.
  _isSessionDataUpdateInProgress = true;
  ReportSessionForImpressionBasedMarketing(updateDuration);
}

// Unreadable text gives an empty list. The stored text itself stays until a caller writes the list
// back.
SentSessionDataContainer ZelTqSessionReporting::ReadSentRecords() {
  const std::string text = Store().GetString(kSentImpressionKey, kEmpty);
  if (auto records = SentSessionDataContainer::FromJson(text)) return std::move(*records);
  Console::Error(
      "ZelTqSessionReporting: the stored session records cannot be read and are dropped: " +
      text.substr(0, 80));
  return {};
}

// The interval routine goes on through the report and its failures: every 30 s of play is
// packed into a stored record whatever the network does, so a kill loses at most the last 30 s.
void ZelTqSessionReporting::ReportSessionForImpressionBasedMarketing(bool updateDuration) {
  if (!ZelTq::IsInitialized()) {
    _log.Error("Zelkar TQ is NOT initialized yet!");
    // The early returns clear the flag; otherwise each later report would stop at "Task Is Already
    // Running!".
    _isSessionDataUpdateInProgress = false;
    return;
  }
  // Read from the store and not passed in, so it includes seconds from earlier reports that could
  // not be packed.
  const int duration = Store().GetInt(kDurationKey);
  // Only a report that brings time insists on a positive duration. The first report after the
  // handshake and the retries may pack impressions alone, with a duration of 0.
  if (updateDuration && duration <= 0) {
    _log.Error("Duration can NOT be lower than 1!");
    _isSessionDataUpdateInProgress = false;
    return;
  }

  SentSessionDataContainer records = ReadSentRecords();
  std::string impressions = Store().GetString(kRawImpressionKey, kEmpty);
  // Parsed only as a test; the record takes the text as it is stored.
  if (!ImpressionDataContainer::FromJson(impressions)) {
    Console::Error(
        "ZelTqSessionReporting: the stored impressions cannot be read and are dropped: " +
        impressions.substr(0, 80));
    // With the bad text replaced, the duration can still go into a record.
    impressions = kEmpty;
  }
  if (duration > 0 || impressions != kEmpty) {
    // Keys stay unique on this device even when two records are packed within one second of
    // the clock (a headless run plays far faster than the clock): the backend tells records
    // apart by their keys, so equal records under one key would count once.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(ZelTq::ServerTimeNow().time_since_epoch())
            .count();
    // If the clock says 1000 and the last key used 1000, this gives 1001, and the next record in
    // that second gets 1002. A clock set back cannot repeat a key either.
    const std::int64_t seconds = std::max(now, Store().GetLong(kLastKeySecondKey) + 1);
    Store().SetLong(kLastKeySecondKey, seconds);
    // Player 7 at second 1001 gets the key "7_1001".
    SentSessionData record{std::to_string(ZelTq::PlayerId()) + "_" + std::to_string(seconds),
                           std::max(duration, 0), impressions};
    _log.Debug("NewSessionData: Duration: " + std::to_string(record.Duration) +
               ", ImpressionData: " + impressions + " ");
    records.SentImpressionDataList.push_back(std::move(record));
    // The record is written, its sources are cleared and one save follows. Saving in between could
    // leave the same seconds and impressions both in the record and in the sources.
    Store().SetString(kSentImpressionKey, records.ToJson());
    ClearImpressions();
    Store().SetInt(kDurationKey, 0);
    Store().Save();
  }
  if (records.SentImpressionDataList.empty() || _sessionDataHeld) {
    // While a backed-off retry waits, the records wait for it: sending them sooner would only
    // meet the answer that set the retry back.
    _isSessionDataUpdateInProgress = false;
    return;
  }
  // The flag stays set, and the routine clears it when it ends. The routine gets its own list,
  // while the stored one stays whole until parts are accepted.
  CoroutineController::StartCoroutine(SendSessionDataRoutine(std::move(records)));
}

// Also built with an empty list by RecordsInPart, so the base size it measures includes the same
// fields as the real form.
HttpRequest ZelTqSessionReporting::SessionDataRequest(std::string sessionData) {
  HttpRequest request;
  request.url = ZelTq::ZelTqTrackerUrl + "/updateSessionData";
  request.form = ZelTq::CreateRequest();
  request.form.AddField("playerId", std::to_string(ZelTq::PlayerId()));
  request.form.AddField("sessionData", std::move(sessionData));
  request.timeoutSeconds = 10;
  return request;
}

std::size_t ZelTqSessionReporting::RecordsInPart(const std::vector<SentSessionData>& queue) {
  const std::string emptyList = SentSessionDataContainer{}.ToJson();
  const std::size_t emptyBytes = HttpForm::Escape(emptyList).size();
  // A record adds its own JSON to the list's: the list of one less the empty list.
  const auto costOf = [&](std::size_t i) {
    SentSessionDataContainer one;
    one.SentImpressionDataList.push_back(queue[i]);
    // If the empty list takes 40 bytes escaped and the list of one takes 140, the record costs
    // 100.
    return HttpForm::Escape(one.ToJson()).size() - emptyBytes;
  };
  // Two limits apply: the bytes of the form and the record count, which a too-large answer may
  // have lowered.
  return FittingCount(std::min(queue.size(), _recordsPerPartLimit), costOf,
                      SessionDataRequest(emptyList).form.Encode().size(),
                      HttpForm::Escape(",").size());
}

// A long queue (a player long offline) goes in parts one after the other, each a form the
// server reads; each part answered is taken off the queue at once, and the first part that is
// not taken ends the report with it and the parts after it still queued.
Routine ZelTqSessionReporting::SendSessionDataRoutine(SentSessionDataContainer records) {
  std::vector<SentSessionData>& queue = records.SentImpressionDataList;
  bool taken = false;
  bool setAside = false;
  // Each pass shortens the queue, halves the part limit or leaves the loop, so the loop ends.
  while (!queue.empty()) {
    const std::size_t count = RecordsInPart(queue);
    SentSessionDataContainer part;
    part.SentImpressionDataList.assign(queue.begin(), queue.begin() + count);
    const std::string sessionData = part.ToJson();
    _log.Debug("Sending Session Data:\n" + sessionData);
    const auto operation = Engine::Current().Http().Send(SessionDataRequest(sessionData));
    WaitInstruction answered = UntilAnswered(operation);
    co_yield std::move(answered);

    const HttpResponse& response = operation->Response();
    const ReportAnswer answer = ReportAnswerOf(response);
    if (answer == ReportAnswer::Taken) {
      // The store is updated before the local queue and before the next part goes out, so a kill
      // later on does not send this part again.
      TakeRecords(part.SentImpressionDataList);
      queue.erase(queue.begin(), queue.begin() + count);
      _sessionDataBackoff.Reset();
      taken = true;
      continue;
    }
    if (answer == ReportAnswer::TooLarge && count > 1) {
      // A refused part of 8 is tried again as 4, then 2, then 1. As count is above 1 here, the
      // limit cannot reach 0. It is a member, so later reports start from the lowered value.
      _recordsPerPartLimit = count / 2;
      _log.Error("The server refused " + std::to_string(count) +
                 " session records as too large; sending at most " +
                 std::to_string(_recordsPerPartLimit) + " at once");
      continue;
    }
    _log.Error(FailureText("ReportSessionForNewMarketing FAILED!", response));
    // Only a part of one record gets here as too large, since bigger parts were halved above.
    // Erasing it affects the local queue alone; the stored list keeps it.
    if (answer == ReportAnswer::TooLarge) {
      // One record the server will not read stays queued for the backed-off retry; the
      // records behind it go on.
      queue.erase(queue.begin());
      setAside = true;
      continue;
    }
    ScheduleSessionDataRetry(answer);
    break;
  }
  // Does nothing if the loop has already scheduled a retry; that wait then serves the record set
  // aside as well.
  if (setAside) ScheduleSessionDataRetry(ReportAnswer::TooLarge);
  if (taken) {
    // Runs even if a later part failed, as the accepted keys are stored and can be confirmed by
    // themselves.
    NotifyServerWithKeys();
    StartIntervalRoutine();
  }
  _isSessionDataUpdateInProgress = false;
}

// The first pending retry wins. A refusal takes its wait from the backoff and holds the records
// until then; without an answer the wait is fixed and nothing is held, so an interval report may
// send them sooner.
void ZelTqSessionReporting::ScheduleSessionDataRetry(ReportAnswer answer) {
  if (CoroutineController::IsCoroutineRunning(kRetryDataKey)) return;
  const bool backOff = answer != ReportAnswer::Unanswered;
  const int wait = backOff ? _sessionDataBackoff.Next() : _retryInterval;
  _sessionDataHeld = backOff;
  CoroutineController::DoAfterGivenTime(
      static_cast<float>(wait), [this] { RetrySessionData(); }, kRetryDataKey, false);
}

void ZelTqSessionReporting::RetrySessionData() {
  // Must be cleared before the report, which would otherwise pack the data and return without
  // sending.
  _sessionDataHeld = false;
  ReportSession(0, false);
}

// Edits the stored list and not the routine's queue: the queue no longer has a record set aside as
// too large, and writing it back would lose that record.
void ZelTqSessionReporting::TakeRecords(const std::vector<SentSessionData>& part) {
  SentSessionDataContainer remaining = ReadSentRecords();
  auto& list = remaining.SentImpressionDataList;
  std::vector<std::string> keys;
  for (const SentSessionData& taken : part) {
    keys.push_back(taken.Key);
    // Searches from the back and removes one stored record for each one taken, even if a key
    // occurs twice.
    const auto last = std::find_if(list.rbegin(), list.rend(), [&](const SentSessionData& record) {
      return record.Key == taken.Key;
    });
    // A reverse iterator's base() points one element further on, so next() comes first: for a
    // match at index 2, last.base() is index 3 and next(last).base() is index 2.
    if (last != list.rend()) list.erase(std::next(last).base());
  }
  Store().SetString(kSentImpressionKey, list.empty() ? std::string(kEmpty) : remaining.ToJson());
  const std::string confirmed = Store().GetString(kUpdatedKeysKey);
  // New keys go behind those still waiting: "7_1001" and a new "7_1002" become "7_1001,7_1002".
  // The save below covers both the removed records and their keys, so an accepted record does not
  // vanish unconfirmed.
  Store().SetString(kUpdatedKeysKey, confirmed + (confirmed.empty() ? "" : ",") + JoinKeys(keys));
  Store().Save();
}

// Entry for both a finished send and the confirmation retry; the keys are read from the store, so
// a retry also carries those added since.
void ZelTqSessionReporting::NotifyServerWithKeys() {
  if (Store().GetString(kUpdatedKeysKey).empty()) {
    _log.Error("No keys to notify server!", "NotifyServer");
    return;
  }
  CoroutineController::StartCoroutine(NotifyServerRoutine());
}

HttpRequest ZelTqSessionReporting::ConfirmationRequest(std::string keys) {
  HttpRequest request;
  request.url = ZelTq::ZelTqTrackerUrl + "/updateSessionDataSuccess";
  request.form = ZelTq::CreateRequest();
  request.form.AddField("keys", std::move(keys));
  request.timeoutSeconds = 10;
  return request;
}

// The keys stored when the confirmation starts go in parts, as the records do; keys taken
// meanwhile wait for the next confirmation.
Routine ZelTqSessionReporting::NotifyServerRoutine() {
  if (!ZelTq::IsInitialized()) {
    _log.Error("Zelkar TQ is NOT initialized yet!");
    co_return;
  }
  std::vector<std::string> pending = SplitKeys(Store().GetString(kUpdatedKeysKey));
  while (!pending.empty()) {
    // The same packing as for records, but a key's cost is just its own escaped length, as the
    // keys go as plain comma-separated text.
    const std::size_t count = FittingCount(
        std::min(pending.size(), _keysPerPartLimit),
        [&](std::size_t i) { return HttpForm::Escape(pending[i]).size(); },
        ConfirmationRequest("").form.Encode().size(), HttpForm::Escape(",").size());
    const std::vector<std::string> part(pending.begin(), pending.begin() + count);
    const std::string keys = JoinKeys(part);
    _log.Debug("Sending UpdateSessionDataSuccess with: " + keys);
    const auto operation = Engine::Current().Http().Send(ConfirmationRequest(keys));
    WaitInstruction answered = UntilAnswered(operation);
    co_yield std::move(answered);

    const HttpResponse& response = operation->Response();
    const ReportAnswer answer = ReportAnswerOf(response);
    // As with records, a part of 10 keys becomes 5 on the next pass. A single key refused as too
    // large falls through to the backed-off retry below.
    if (answer == ReportAnswer::TooLarge && count > 1) {
      _keysPerPartLimit = count / 2;
      continue;
    }
    if (answer != ReportAnswer::Taken) {
      _log.Error(FailureText("NotifyServer FAILED!", response));
      const int wait =
          answer == ReportAnswer::Unanswered ? _retryInterval : _confirmationBackoff.Next();
      // Keys not confirmed are still in the store, so ending here loses none of them.
      if (!CoroutineController::IsCoroutineRunning(kRetrySuccessKey))
        CoroutineController::DoAfterGivenTime(
            static_cast<float>(wait), [this] { NotifyServerWithKeys(); }, kRetrySuccessKey, false);
      co_return;
    }
    _log.Debug("UpdateSessionDataSuccess successful");
    _confirmationBackoff.Reset();
    // The list is read again because TakeRecords may have added keys during the wait; writing back
    // the older copy would drop them. Only the keys of this part are removed.
    std::vector<std::string> stored = SplitKeys(Store().GetString(kUpdatedKeysKey));
    for (const std::string& key : part)
      if (const auto found = std::find(stored.begin(), stored.end(), key); found != stored.end())
        stored.erase(found);
    Store().SetString(kUpdatedKeysKey, JoinKeys(stored));
    Store().Save();
    pending.erase(pending.begin(), pending.begin() + count);
  }
}

void ZelTqSessionReporting::ReportSessionForLegacyMarketing() {
  if (!ZelTq::IsInitialized()) {
    _log.Error("Zelkar TQ is NOT initialized yet!");
    return;
  }
  const int duration = Store().GetInt(kDurationKey);
  // Without play time nothing is sent or cleared, so ad counts and revenue wait for a report that
  // has time.
  if (duration <= 0) {
    _log.Error("Duration can NOT be lower than 1!");
    return;
  }
  HttpRequest request;
  request.url = ZelTq::ZelTqTrackerUrl + "/updateSession";
  request.form = ZelTq::CreateRequest();
  request.form.AddField("playerId", std::to_string(ZelTq::PlayerId()));
  request.form.AddField("duration", std::to_string(duration));
  request.form.AddField("rewardedWatched", std::to_string(_rewardedCountInCurrentSession));
  request.form.AddField("interstitialWatched", std::to_string(_interstitialCountInCurrentSession));
  request.form.AddField("bannerWatched", std::to_string(_bannerCountInCurrentSession));
  // Cuts towards zero, so 12.9 is sent as "12" and 0.99 as "0".
  const auto truncated = [](double revenue) {
    return std::to_string(static_cast<long long>(std::trunc(revenue)));
  };
  request.form.AddField("estBannerRevenue", truncated(_estimatedBannerRevenue));
  request.form.AddField("estInterstitialRevenue", truncated(_estimatedInterstitialRevenue));
  request.form.AddField("estRewardedRevenue", truncated(_estimatedRewardedRevenue));
  request.timeoutSeconds = 0;
  Engine::Current().Http().Send(std::move(request));

  // Each legacy report carries only what came since the one before, so the counters and sums start
  // again at zero.
  _rewardedCountInCurrentSession = _interstitialCountInCurrentSession =
      _bannerCountInCurrentSession = 0;
  _estimatedBannerRevenue = _estimatedInterstitialRevenue = _estimatedRewardedRevenue = 0;
  // The legacy form does not carry the impressions, but SaveAdWatched still collects them;
  // clearing keeps the collection from growing.
  ClearImpressions();
  Store().SetInt(kDurationKey, 0);
  Store().Save();
}

// Map, order list and stored text are emptied together, since StoreImpressions relies on the first
// two matching. Saving is left to the callers, who have more to write.
void ZelTqSessionReporting::ClearImpressions() {
  _impressionDataCollection.clear();
  _impressionOrder.clear();
  Store().SetString(kRawImpressionKey, kEmpty);
}

void ZelTqSessionReporting::StoreImpressions() {
  ImpressionDataContainer container;
  // Follows the order of first appearance. at() throws for a key the map lacks, so a key may enter
  // the order list only together with its map entry.
  for (const std::string& key : _impressionOrder)
    container.impressionDataList.push_back(_impressionDataCollection.at(key));
  Store().SetString(kRawImpressionKey, container.ToJson());
  Store().Save();
}

// Impressions with equal keys are merged: one watch at 0.5 and another at 0.25 become one entry
// with 2 watches and 0.75. The whole list is stored after each ad, so a kill does not lose it.
void ZelTqSessionReporting::SaveAdWatched(const ImpressionData& impressionData) {
  const std::string key = impressionData.Key();
  if (const auto found = _impressionDataCollection.find(key);
      found != _impressionDataCollection.end()) {
    found->second.WatchCount += impressionData.WatchCount;
    found->second.AdRevenue += impressionData.AdRevenue;
  } else {
    _impressionDataCollection.emplace(key, impressionData);
    _impressionOrder.push_back(key);
  }
  StoreImpressions();
}

// The counters feed the legacy form and live in memory only; the impression recorded below feeds
// the keyed records.
void ZelTqSessionReporting::SaveAdWatched(AdFormat adFormat) {
  switch (adFormat) {
    case AdFormat::Banner:
      ++_bannerCountInCurrentSession;
      break;
    case AdFormat::Interstitial:
      ++_interstitialCountInCurrentSession;
      break;
    case AdFormat::RewardedVideo:
      ++_rewardedCountInCurrentSession;
      break;
    default:
      _log.Error("Enter a valid AdFormat! Current AdFormat: " + AdFormatName(adFormat));
      // An unknown format leaves before the impression is recorded, so it counts nowhere.
      return;
  }
  // The format is not written into this impression; it is kept only in the counters above.
  ImpressionData counted;
  counted.AdNetwork = "NaN";
  counted.WatchCount = 1;
  SaveAdWatched(counted);
  _log.Debug("Ad Watch is count");
}

// Sums keep their fractions until the legacy form is built: 0.6 twice gives 1.2 and is sent as
// "1", where cutting each amount would give 0.
void ZelTqSessionReporting::UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat) {
  if (!IsLegacy()) {
    _log.Debug("Can not update estimated ad revenues because legacy marketing is not enabled!");
    return;
  }
  switch (adFormat) {
    case AdFormat::RewardedVideo:
      _estimatedRewardedRevenue += revenue;
      break;
    case AdFormat::Interstitial:
      _estimatedInterstitialRevenue += revenue;
      break;
    case AdFormat::Banner:
      _estimatedBannerRevenue += revenue;
      break;
    default:
      break;
  }
  _log.Debug("Updated estimated ad revenue for " + AdFormatName(adFormat) + " by " +
             InvariantText(revenue));
}

}  // namespace makiru
