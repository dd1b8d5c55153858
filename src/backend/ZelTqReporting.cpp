/*
 * Sends the rarely needed player reports (attribution, push token, AB test group, advertising
 * identifier) to the tracker as forms. Each public call starts a routine that checks its
 * preconditions, builds its form through PlayerRequest, yields until the request is answered and
 * judges the outcome with ReportAnswerOf. Except for the AB test report, success resets the
 * report's own backoff, sets its flag in the configuration and saves the store, while failure
 * schedules the public call again, so that the checks run anew. Ad watches and ad revenue go
 * straight on to the session reporter.
 */
#include "backend/ZelTqReporting.h"

#include "backend/ReportAnswer.h"
#include "backend/ZelTq.h"
#include "backend/ZelTqConfig.h"
#include "backend/ZelTqControllerBase.h"
#include "backend/ZelTqHelper.h"
#include "kit/CoroutineController.h"
#include "platform/Engine.h"
#include "platform/net/HttpWait.h"
#include "platform/store/KeyValueStore.h"

namespace makiru {

namespace {

// The all-zero identifier counts as having none: ReportAdvertisingIdCoroutine ends on it without
// sending.
constexpr const char* kZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";
constexpr const char* kNotInitialized = "Zelkar TQ is NOT initialized yet!";

std::string FailureText(const char* what, const HttpResponse& response) {
  return std::string(what) + "\nresponseCode: " + std::to_string(response.status) +
         "\nerror: " + response.error + "\ntext: " + response.body;
}

// Needs the handshake to be done, as it takes the base form and the player id from ZelTq; the
// routines test IsInitialized before they come here. They add their own fields to the returned
// form.
HttpRequest PlayerRequest(const std::string& endpoint) {
  HttpRequest request;
  request.url = ZelTq::ZelTqTrackerUrl + endpoint;
  request.form = ZelTq::CreateRequest();
  request.form.AddField("playerId", std::to_string(ZelTq::PlayerId()));
  request.timeoutSeconds = 10;
  return request;
}

// The referral member `name` of the answer; nullopt when the answer lacks it or it is no
// string, so that the stored value stays.
std::optional<std::string> Referral(const kit::JsonObject& answer, const char* name) {
  const kit::JsonValue* value = kit::JsonValue::Find(answer, name);
  if (!value) return std::nullopt;
  if (const std::string* text = value->AsString()) return *text;
  return std::nullopt;
}

}  // namespace

// Without an answer the wait is the fixed 10 s and the backoff stays untouched; with any other
// outcome the backoff gives the wait. A spell without network therefore does not lengthen the
// waits that refusals have built up.
float ZelTqReporting::RetryWait(ReportAnswer answer, RetryBackoff& backoff) {
  return static_cast<float>(answer == ReportAnswer::Unanswered ? _retryInterval : backoff.Next());
}

ZelTqReporting::ZelTqReporting() {
  // The connection is kept in a member because the handler is bound to this object.
  _subscriptions += ZelTqConfig::AdvertisingIdReceived.Add(
      EventHandler<>::Bind<&ZelTqReporting::OnAdvertisingIdReceived>(this));
  _zelTqSessionReporting = std::make_unique<ZelTqSessionReporting>();
}

// The identifier may arrive before the controller is initialized, so the first-session test is put
// off until then. Passing false keeps an identifier that was already acknowledged from being sent
// again.
void ZelTqReporting::OnAdvertisingIdReceived() {
  ZelTqControllerBase::DoAfterInitialized([this] {
    if (ZelTq::Config() && ZelTq::Config()->IsFirstSession())
      UpdatePlayerAdvertisingId(false);
    else
      Log.Debug("Not First Session, Skip Advertiser Id Update");
  });
}

void ZelTqReporting::OnTrackingAuthorizationChanged(bool authorized) {
  if (_trackingStatusHeeded) return;
  // Set before `authorized` is looked at, so the first call counts whatever it says: after a call
  // with false, a later call with true sends nothing.
  _trackingStatusHeeded = true;
  if (authorized) UpdatePlayerAdvertisingId(true);
}

void ZelTqReporting::UpdatePlayerAttribution() {
  CoroutineController::StartCoroutine(UpdatePlayerAdjustAttributionRoutine());
}

Routine ZelTqReporting::UpdatePlayerAdjustAttributionRoutine() {
  // Comes first because the lines below dereference Config().
  if (!ZelTq::IsInitialized()) {
    Log.Error(kNotInitialized, "UpdatePlayerAdjustAttributionRoutine");
    co_return;
  }
  ZelTqConfig& config = *ZelTq::Config();
  const std::string conversionData = config.ConversionData().value_or("");
  if (conversionData.empty()) {
    Log.Error("Conversion Data is EMPTY!");
    co_return;
  }
  if (config.IsAttributionUpdated()) {
    Log.Error("Player Attribution data is ALREADY updated!");
    co_return;
  }
  Log.Debug("Sending UpdatePlayerAppsFlyerAttributes request");
  HttpRequest request = PlayerRequest("/updatePlayerAppsFlyerAttributes");
  request.form.AddField("conversionData", conversionData);
  // The operation is held in a local of the routine, so it outlives the wait and its response can
  // still be read after the yield.
  const auto operation = Engine::Current().Http().Send(std::move(request));
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  const HttpResponse& response = operation->Response();
  const ReportAnswer outcome = ReportAnswerOf(response);
  std::optional<kit::JsonObject> answer;
  // Two things must hold: the answer is Taken and GetServerResult yields the object with the
  // referral members. If only the second fails, the outcome is still Taken, so RetryWait asks the
  // backoff, which has not been reset.
  if (outcome == ReportAnswer::Taken && ZelTqHelper::GetServerResult(response.body, answer)) {
    _attributionBackoff.Reset();
    _appsFlyerAttributionParameters = *answer;
    // The configuration is fetched again after the wait instead of relying on the reference taken
    // before it.
    ZelTqConfig& current = *ZelTq::Config();
    current.SetIsAttributionUpdated(true);
    // Each member is handled on its own: an answer that holds only refSource changes that value
    // and leaves the other three as they were.
    if (auto value = Referral(*answer, "refSource")) current.SetRefSource(*value);
    if (auto value = Referral(*answer, "refCampaign")) current.SetRefCampaign(*value);
    if (auto value = Referral(*answer, "refAdGroup")) current.SetRefAdGroup(*value);
    if (auto value = Referral(*answer, "refCreative")) current.SetRefCreative(*value);
    Engine::Current().Store().Save();
    Log.Debug("Player Attribution data is updated successfully:\nRefSource:" +
              current.RefSource().value_or("") +
              "\nRefCampaign:" + current.RefCampaign().value_or("") +
              "\nRefAdGroup:" + current.RefAdGroup().value_or("") +
              "\nRefCreative:" + current.RefCreative().value_or(""));
    co_return;
  }
  Log.Error(FailureText("UpdatePlayerAppsFlyerAttribution FAILED!", response));
  // The retry goes through the public call, so it reads the conversion data and the flag afresh
  // and ends quietly in an error log if the report is no longer due.
  CoroutineController::DoAfterGivenTime(RetryWait(outcome, _attributionBackoff),
                                        [this] { UpdatePlayerAttribution(); });
}

void ZelTqReporting::UpdatePushToken(const std::string& pushToken, const std::string& oneSignalId) {
  Log.Debug("Token: " + pushToken + ", OneSignalId: " + oneSignalId, "UpdatePushToken");
  // The strings are captured as copies because the call may run after the caller's own strings are
  // gone.
  ZelTq::DoAfterInitialized([this, pushToken, oneSignalId] {
    CoroutineController::StartCoroutine(UpdatePushTokenRoutine(pushToken, oneSignalId));
  });
}

// Takes its strings by value: a reference could dangle once the routine is suspended and its
// caller has returned.
Routine ZelTqReporting::UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId) {
  if (pushToken.empty()) {
    Log.Error("Push token can NOT be empty");
    co_return;
  }
  // This test comes before the one for initialization, so Config() may still be null here and is
  // checked first.
  if (ZelTq::Config() && ZelTq::Config()->IsPushTokenSent()) {
    Log.Error("PushToken is ALREADY updated!", "UpdatePushTokenRoutine");
    co_return;
  }
  if (!ZelTq::IsInitialized()) {
    Log.Error(kNotInitialized, "UpdatePushTokenRoutine");
    co_return;
  }
  Log.Debug("Token: " + pushToken, "UpdatePushTokenRoutine");
  HttpRequest request = PlayerRequest("/updatePlayerPushAttributes");
  request.form.AddField("pushToken", pushToken);
  const auto operation = Engine::Current().Http().Send(std::move(request));
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  const HttpResponse& response = operation->Response();
  const ReportAnswer outcome = ReportAnswerOf(response);
  if (outcome == ReportAnswer::Taken) {
    _pushTokenBackoff.Reset();
    Log.Debug("Push Token is updated successfully");
    ZelTq::Config()->SetIsPushTokenSent(true);
    Engine::Current().Store().Save();
    co_return;
  }
  Log.Error(FailureText("Push Attributes Update FAILED!", response));
  // The strings are copied into the delayed call because the routine's own copies end with it.
  CoroutineController::DoAfterGivenTime(
      RetryWait(outcome, _pushTokenBackoff),
      [this, pushToken, oneSignalId] { UpdatePushToken(pushToken, oneSignalId); });
}

void ZelTqReporting::UpdateAbTestAttributes(int abTestId, int abTestGroup,
                                            std::function<void(bool)> callback) {
  CoroutineController::StartCoroutine(
      UpdateAbTestAttributesCoroutine(abTestId, abTestGroup, std::move(callback)));
}

// Keeps no flag and schedules no retry, so repeating a failed report is up to the caller.
Routine ZelTqReporting::UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                                        std::function<void(bool)> callback) {
  if (!ZelTq::IsInitialized()) {
    Log.Error(kNotInitialized, "UpdateAbTestAttributesCoroutine");
    co_return;
  }
  Log.Debug("Sending updatePlayerAbTestAttributes request");
  HttpRequest request = PlayerRequest("/updatePlayerAbTestAttributes");
  request.form.AddField("abTestId", std::to_string(abTestId));
  request.form.AddField("abTestGroup", std::to_string(abTestGroup));
  const auto operation = Engine::Current().Http().Send(std::move(request));
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  // A refusal and a missing answer both become false; the callback cannot tell them apart.
  const bool succeeded = ReportAnswerOf(operation->Response()) == ReportAnswer::Taken;
  if (succeeded)
    Log.Debug("AB Test Attributes is updated successfully");
  else
    Log.Error("AB Test update FAILED!");
  // An empty function is allowed and means that nobody wants the result.
  if (callback) callback(succeeded);
}

void ZelTqReporting::UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated) {
  CoroutineController::StartCoroutine(ReportAdvertisingIdCoroutine(skipAdvertisingIdUpdated));
}

// The argument travels unchanged through the deferral and the retries, so a report that is to be
// sent despite the flag keeps that right until it is taken.
Routine ZelTqReporting::ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated) {
  // Read from the save data: before the handshake there may be no configuration yet.
  const std::string advertisingId = Engine::Current().Store().GetString("tqAdvertisingId");
  // Nothing is scheduled here; a later call has to come once there is an identifier.
  if (advertisingId.empty() || advertisingId == kZeroAdvertisingId) co_return;
  if (!ZelTq::IsInitialized()) {
    Log.Error(kNotInitialized, "ReportAdvertisingIdCoroutine");
    // Starts over from the top after the handshake, so the identifier is read again at that time.
    ZelTq::DoAfterInitialized(
        [this, skipAdvertisingIdUpdated] { UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated); });
    co_return;
  }
  // With the flag already set, an argument of false ends here, while true sends the identifier
  // once more.
  if (!skipAdvertisingIdUpdated && ZelTq::Config()->IsAdvertisingIdUpdated()) {
    Log.Info("Advertising Id is ALREADY Sent!");
    co_return;
  }
  Log.Debug("Sending updatePlayerAdvertiserId request");
  HttpRequest request = PlayerRequest("/updatePlayerAdvertiserId");
  request.form.AddField("advertiserId", advertisingId);
  const auto operation = Engine::Current().Http().Send(std::move(request));
  WaitInstruction answered = UntilAnswered(operation);
  co_yield std::move(answered);

  const ReportAnswer outcome = ReportAnswerOf(operation->Response());
  if (outcome == ReportAnswer::Taken) {
    _advertiserIdBackoff.Reset();
    Log.Debug("Player Advertising Id is updated successfully");
    ZelTq::Config()->SetIsAdvertisingIdUpdated(true);
    Engine::Current().Store().Save();
    co_return;
  }
  Log.Error("Player Advertising Id could NOT be updated! Retrying...");
  CoroutineController::DoAfterGivenTime(
      RetryWait(outcome, _advertiserIdBackoff),
      [this, skipAdvertisingIdUpdated] { UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated); });
}

void ZelTqReporting::SaveAdWatched(const ImpressionData& impressionData) {
  _zelTqSessionReporting->SaveAdWatched(impressionData);
}

void ZelTqReporting::SaveAdWatched(AdFormat adFormat) {
  _zelTqSessionReporting->SaveAdWatched(adFormat);
}

void ZelTqReporting::UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat) {
  _zelTqSessionReporting->UpdateEstimatedAdRevenue(revenue, adFormat);
}

}  // namespace makiru
