/*
 * Follows an install's attribution from the start of the AppsFlyer SDK to the report sent to the
 * backend. The bridge starts the SDK on its first frame; the conversion data then comes from the
 * scripted service, or from the desktop SDK itself when none is connected, and reaches
 * onConversionDataSuccess. That raises DeeplinkCheckCompleted and, on a first launch, keeps the
 * filtered data in the client's configuration, to be reported once the handshake has succeeded.
 * Scripted answers are used up in the order the requests are made, so each test must queue them in
 * that order.
 */
#include "tracking/ZelTQAppsFlyerController.h"

#include <gtest/gtest.h>

#include "backend/ZelTqControllerBase.h"
#include "platform/GameObject.h"
#include "tracking/TrackingFixture.h"

namespace makiru::tracking_test {
namespace {

using Strings = std::vector<std::string>;

// Of these nine fields only af_status, media_source and campaign are kept; is_first_launch decides
// whether the data is kept at all, but is itself left out.
const char* const kCampaignData =
    R"({"af_status":"Non-organic","media_source":"ads","campaign":"winter","click_time":"t",)"
    R"("install_time":"t","af_cpi":"1","is_first_launch":true,"af_message":"m","orig_cost":"0"})";

// A conversion-data service answering with the given JSON text (escaped into the answer).
ConversionDataRequest ServiceAt(const std::string& url) {
  // The URL is captured by value because the request is built later, when the SDK asks for the
  // data.
  return [url](const std::string& deviceId) -> std::optional<HttpRequest> {
    HttpRequest request;
    request.url = url;
    request.form.AddField("deviceId", deviceId);
    return request;
  };
}

std::string ConversionAnswer(const std::string& data) {
  // The data travels as a string inside the answer, so dump escapes its quotes and the receiver
  // has to parse twice.
  return Json{{"ServerReturnCode", 0}, {"conversionData", data}}.dump();
}

class AttributionTest : public TrackingFixture {
 protected:
  AttributionTest() {
    _deeplink = ZelTQAppsFlyerController::DeeplinkCheckCompleted.Add(
        [this](bool found) { deeplinkChecks.push_back(found); });
  }

  // The bridge started on its first frame with a developer key.
  ZelTQAppsFlyerController& StartBridge() {
    auto& bridge = engine.CreateGameObject("ZelTQAppsFlyerController")
                       .AddComponent<ZelTQAppsFlyerController>();
    // The key must be set before the first frame, because the SDK is initialized during the Run
    // below.
    bridge.SetDevToken("Kq7TzR2wLp9XnB4vHd6Jsc");
    Run(0.1);
    return bridge;
  }

  std::vector<bool> deeplinkChecks;

 private:
  // Declared after deeplinkChecks and so destroyed before it: the static event's handler writes to
  // that vector.
  ScopedConnection _deeplink;
};

TEST_F(AttributionTest, TheSdkIsStartedWithTheGamesIdentifiersAndTheStoredDeviceId) {
  engine.Store().SetString("tqDeviceId", "stored-device");
  // The id in the store wins over the one the platform reports now, so an installation keeps its
  // identity.
  device->uniqueId = "platform-now-says-another";
  StartBridge();
  EXPECT_EQ(Calls("appsflyer"),
            (Strings{R"(SetIsDebug {"debug":false})", "StartAdRevenue",
                     R"(SetCustomerUserId {"id":"stored-device"})",
                     R"(SetCollectAndroidId {"collect":true})",
                     R"(InitSdk {"devKeyGiven":true,"appId":"com.example.game"})", "StartSdk"}));
  for (const ConsoleLine& line : console.Lines())
    EXPECT_EQ(line.text.find("Kq7TzR2wLp9XnB4vHd6Jsc"), std::string::npos) << line.text;
}

TEST_F(AttributionTest, WithoutAnApplicationIdTheSdkIsStartedButNotInitialized) {
  device->applicationId = "";
  StartBridge();
  // Only InitSdk depends on the application id; the start still follows as the last call.
  EXPECT_EQ(Calls("appsflyer").back(), "StartSdk");
  EXPECT_TRUE(console.Contains(ConsoleChannel::Warning,
                               "[ZelTQAppsFlyerController] : Appsflyer cannot be initialized "
                               "since AndroidId cannot be found in the project."));
}

TEST_F(AttributionTest, FirstLaunchKeepsTheFilteredDataAndAsksForTheReportAfterTheHandshake) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  StartClient();
  // Queued after the handshake's answer, which StartClient has put first; the answer to the
  // attribution report comes third.
  http->Answer(200, ConversionAnswer(kCampaignData));
  http->Answer(200, R"({"ServerReturnCode":0,"refSource":"ads","refCampaign":"winter"})");
  auto& bridge = StartBridge();
  Run(1);
  ASSERT_TRUE(ZelTq::IsInitialized());
  const auto kept = ZelTq::Config()->ConversionData();
  ASSERT_TRUE(kept.has_value());
  const Json data = Json::parse(*kept);
  const Json expected = {{"af_status", "Non-organic"},
                         {"media_source", "ads"},
                         {"campaign", "winter"},
                         {"appsFlyerId", Sdks::AppsFlyer().GetAppsFlyerId()}};
  // The dumps are compared so that the order counts too: the kept fields stay in the order
  // received and appsFlyerId is added at the end.
  EXPECT_EQ(data.dump(), expected.dump());
  for (const std::string& excluded : ZelTQAppsFlyerController::_excludedFieldList)
    EXPECT_FALSE(data.contains(excluded)) << excluded;
  EXPECT_TRUE(bridge.IsDeeplinkSession());
  EXPECT_EQ(deeplinkChecks, std::vector<bool>{true});
  EXPECT_TRUE(console.Contains(ConsoleChannel::Info,
                               "[ZelTQAppsFlyerController] : Valid Deeplink is FOUND!"));
  // The service was asked for this installation's data, then the kept data was reported.
  ASSERT_EQ(http->Sent().size(), 3u);
  EXPECT_EQ(http->Sent()[1].form.FieldValue("deviceId"), ZelTq::Config()->DeviceId());
  EXPECT_EQ(http->Sent()[2].url, "https://backend.test/tracker/updatePlayerAppsFlyerAttributes");
  EXPECT_EQ(http->Sent()[2].form.FieldValue("conversionData"), *kept);
  EXPECT_TRUE(ZelTq::Config()->IsAttributionUpdated());
  EXPECT_EQ(ZelTq::Config()->RefCampaign(), std::optional<std::string>("winter"));

  // Acknowledged once, the attribution is not reported again.
  bridge.onConversionDataSuccess(kCampaignData);
  Run(1);
  EXPECT_EQ(http->Sent().size(), 3u);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Warning,
                               "[DEBUG] [ZelTQAppsFlyerController] : Attribution is ALREADY "
                               "updated!"));
}

TEST_F(AttributionTest, ALaterLaunchDoesNotReplaceTheKeptData) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  StartClient();
  Run(1);
  // Data kept by an earlier launch is set by hand. The answer below is not a first launch, so its
  // "Organic" must not overwrite it.
  ZelTq::Config()->SetConversionData(R"({"af_status":"Non-organic","appsFlyerId":"x"})");
  http->Answer(200, ConversionAnswer(R"({"af_status":"Organic","is_first_launch":false})"));
  auto& bridge = StartBridge();
  Run(1);
  EXPECT_EQ(ZelTq::Config()->ConversionData(),
            std::optional<std::string>(R"({"af_status":"Non-organic","appsFlyerId":"x"})"));
  EXPECT_FALSE(bridge.IsDeeplinkSession());
  // The event tells whether a status was found, not whether it was a deeplink: "Organic" is a
  // status, hence true here although IsDeeplinkSession is false.
  EXPECT_EQ(deeplinkChecks, std::vector<bool>{true});
  EXPECT_TRUE(console.Contains(ConsoleChannel::Info,
                               "[ZelTQAppsFlyerController] : Valid deeplink could NOT be found!"));
}

TEST_F(AttributionTest, ConversionDataWithoutAStatusCountsAsADeeplinkWithoutAStatusFound) {
  auto& bridge = StartBridge();
  bridge.onConversionDataSuccess(R"({"media_source":"ads","appsFlyerId":"own"})");
  // A missing status becomes an empty string, not an absent value. As it is not "Organic" the
  // session counts as a deeplink, while the event reports false because no status was found.
  EXPECT_EQ(bridge.AfStatus(), std::optional<std::string>(""));
  EXPECT_TRUE(bridge.IsDeeplinkSession());
  EXPECT_EQ(deeplinkChecks, std::vector<bool>{false});
}

TEST_F(AttributionTest, ConversionDataThatIsNoJsonObjectIsIgnored) {
  auto& bridge = StartBridge();
  // The empty text, plain words, an array and a cut-off object are each ignored without completing
  // the check, so valid data could still arrive afterwards.
  for (const char* text : {"", "not json", "[1,2]", "{\"af_status\":"})
    bridge.onConversionDataSuccess(text);
  EXPECT_FALSE(bridge.IsDeeplinkCheckCompleted());
  EXPECT_TRUE(deeplinkChecks.empty());
}

TEST_F(AttributionTest, WithoutAServiceTheInstallIsOrganicAndFirstOnlyOnce) {
  StartClient();
  Run(1);
  // The fixture connects no conversion-data request, so the desktop SDK makes up the organic
  // answer itself and records the launch in the store.
  auto& bridge = StartBridge();
  Run(0.5);
  EXPECT_EQ(bridge.AfStatus(), std::optional<std::string>("Organic"));
  ASSERT_TRUE(ZelTq::Config()->ConversionData().has_value());
  EXPECT_EQ(Json::parse(*ZelTq::Config()->ConversionData())["af_status"], "Organic");
  EXPECT_TRUE(engine.Store().HasKey(DesktopAppsFlyer::LaunchedKey));
}

TEST_F(AttributionTest, AFailedRequestForConversionDataCompletesNothing) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  // The client is not started here, so the request for conversion data is the first one sent and
  // takes this failure.
  http->Fail("Could not connect to server");
  auto& bridge = StartBridge();
  Run(1);
  EXPECT_FALSE(bridge.IsDeeplinkCheckCompleted());
  EXPECT_TRUE(deeplinkChecks.empty());
  EXPECT_TRUE(console.Contains(
      ConsoleChannel::Warning,
      "[DEBUG] [ZelTQAppsFlyerController] [no answer from the attribution service: Could not "
      "connect to server]: didReceiveConversionDataWithError"));
}

TEST_F(AttributionTest, TheFirstSessionIsReportedWithItsSourceOnceTheGateOpens) {
  StartClient();
  Run(1);
  StartBridge();
  // The start-up calls are counted first, so that the check below sees exactly what opening the
  // gate adds.
  const auto before = sdkLog->Of("appsflyer").size();
  // The event is sent within this call, with no need to advance the engine.
  ZelTqControllerBase::SetIsInitialized(true);
  const auto calls = Calls("appsflyer");
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back(),
            R"(SendEvent {"eventName":"FirstSession","eventValues":{"Source":"Organic"}})");
}

TEST_F(AttributionTest, LevelReachedIsAnEventWithoutValues) {
  // Works without a bridge; the level becomes part of the event's name, so 12 gives
  // level_reached_12.
  ZelTQAppsFlyerController::SendLevelReachedEvent(12);
  EXPECT_EQ(Calls("appsflyer"),
            (Strings{R"(SendEvent {"eventName":"level_reached_12","eventValues":null})"}));
}

TEST_F(AttributionTest, TheBridgesCallbacksDoNothingOnceItIsGone) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  // The answer is delayed by half a second. StartBridge advances only 0.1, so the request is still
  // open when the bridge is destroyed, and the answer arrives during the later Run.
  http->Answer(200, ConversionAnswer(kCampaignData), 0.5);
  auto& bridge = StartBridge();
  engine.Destroy(bridge.GetGameObject());
  Run(1);
  EXPECT_TRUE(deeplinkChecks.empty());
}

}  // namespace
}  // namespace makiru::tracking_test

namespace makiru::tracking_test {
namespace {

TEST_F(AttributionTest, ConversionDataBeforeTheHandshakeIsReportedOnceItSucceeds) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  // The handshake waits for a connection; the conversion data's answer comes first.
  network->Set(NetworkReachability::NotReachable);
  http->Answer(200, ConversionAnswer(kCampaignData));
  // This queues the handshake's answer second. With no connection the handshake is not sent, so
  // the conversion request takes the first answer.
  StartClient();
  StartBridge();
  Run(0.5);
  // The single request is the one for conversion data; its result is already kept although the
  // client is not initialized.
  ASSERT_EQ(http->Sent().size(), 1u);
  ASSERT_FALSE(ZelTq::IsInitialized());
  ASSERT_TRUE(ZelTq::Config()->ConversionData().has_value());
  http->Answer(200, R"({"ServerReturnCode":0})");
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  Run(3);
  ASSERT_TRUE(ZelTq::IsInitialized());
  // The order is now conversion data, handshake, attribution report.
  ASSERT_EQ(http->Sent().size(), 3u);
  EXPECT_EQ(http->Sent()[2].url, "https://backend.test/tracker/updatePlayerAppsFlyerAttributes");
}

TEST_F(AttributionTest, AnOrganicInstallIsReportedWithoutACampaign) {
  ConnectSdks({.conversionData = ServiceAt("https://backend.test/tracker/conversionData")});
  StartClient();
  http->Answer(200, ConversionAnswer(R"({"af_status":"Organic","af_message":"organic install",)"
                                     R"("is_first_launch":true})"));
  // The backend adds no referral fields for an organic install.
  http->Answer(200, R"({"ServerReturnCode":0})");
  auto& bridge = StartBridge();
  Run(1);
  EXPECT_FALSE(bridge.IsDeeplinkSession());
  ASSERT_EQ(http->Sent().size(), 3u);
  // The exclusion list applies to organic data too: af_message is dropped, and media_source was
  // never there.
  const Json reported = Json::parse(http->Sent()[2].form.FieldValue("conversionData"));
  EXPECT_EQ(reported["af_status"], "Organic");
  EXPECT_FALSE(reported.contains("media_source"));
  EXPECT_FALSE(reported.contains("af_message"));
  // The answer carried no referral source, so the plain getter stays empty while the non-empty one
  // falls back to "Organic".
  EXPECT_EQ(ZelTq::Config()->RefSource(), std::nullopt);
  EXPECT_EQ(ZelTq::Config()->GetNonEmptyRefSource(), "Organic");
}

}  // namespace
}  // namespace makiru::tracking_test
