/*
 * Checks the reports about a player's account: attribution, advertiser id, A/B test group and push
 * token. Each goes to its own endpoint and takes the next scripted answer, and only a backend
 * answer with code 0 counts as success. A saved flag then keeps attribution, advertiser id and
 * push token from being sent again, while a failure leaves the flag unset and leads to a resend.
 * The A/B report has no resend and hands its outcome to a callback instead. Before the handshake
 * the reports only log why they cannot go out, except the advertiser id, which waits for it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ReportsFixture.h"

namespace makiru::backend_test {
namespace {

class AccountReports : public ReportsFixture {
 protected:
  void SetUp() override { Store().SetBool("tqProgressGameStart", true); }
  ZelTqReporting& Reporting() { return ZelTq::Reporting(); }
};

TEST_F(AccountReports, AttributionIsSentOncePerInstallationAndKeepsReferralsItLacks) {
  Store().SetString("tqConversionData", R"({"media_source":"ads"})");
  Store().SetString("tqRefCampaign", "spring");
  StartOnline("");
  // Answers are taken in the order they are queued: the first try gets the 500 and the resend 10 s
  // later gets the accepted one.
  http->Answer(500, R"({"ServerReturnCode":-1})");
  http->Answer(200, R"({"ServerReturnCode":0,"refSource":"network","refAdGroup":7})");
  Reporting().UpdatePlayerAttribution();
  Run(1);
  EXPECT_TRUE(AnyLineHolds("UpdatePlayerAppsFlyerAttribution FAILED!\nresponseCode: 500"));
  EXPECT_FALSE(Store().GetBool("tqIsAttributionUpdated"));
  Run(10);

  const std::vector<HttpRequest> sent = SentTo("/updatePlayerAppsFlyerAttributes");
  ASSERT_EQ(sent.size(), 2u) << "tried again after 10 s";
  EXPECT_EQ(sent[1].form.FieldValue("playerId"), "77");
  EXPECT_EQ(sent[1].form.FieldValue("conversionData"), R"({"media_source":"ads"})");
  EXPECT_EQ(sent[1].timeoutSeconds, 10);
  EXPECT_TRUE(Store().GetBool("tqIsAttributionUpdated"));
  // The referrals are merged one by one: the source is new and gets stored, while the campaign is
  // missing from the answer, so the stored "spring" stays.
  EXPECT_EQ(Store().GetString("tqRefSource"), "network");
  EXPECT_EQ(Store().GetString("tqRefCampaign"), "spring");
  EXPECT_FALSE(Store().HasKey("tqRefAdGroup")) << "a referral that is no string is ignored";

  // The saved flag stops this call before any request is made, so the count stays at 2.
  Reporting().UpdatePlayerAttribution();
  Run(1);
  EXPECT_TRUE(AnyLineHolds("Player Attribution data is ALREADY updated!"));
  EXPECT_EQ(SentTo("/updatePlayerAppsFlyerAttributes").size(), 2u);
}

TEST_F(AccountReports, ReportsBeforeTheHandshakeSayWhyAndOnlyTheAdvertiserIdWaits) {
  Store().SetString("tqConversionData", "{}");
  Store().SetString("tqAdvertisingId", "ad-id-1");
  InternetConnectionController::Initialize();
  // Creates the client but does not initialize it, so the reports below find no finished
  // handshake.
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  // Empty until the callback runs, which tells "not called" apart from "called with false".
  std::optional<bool> abTest;
  Reporting().UpdatePlayerAttribution();
  Reporting().UpdateAbTestAttributes(1, 2, [&](bool ok) { abTest = ok; });
  Reporting().UpdatePlayerAdvertisingId(false);
  Run(1);
  EXPECT_TRUE(
      AnyLineHolds("[UpdatePlayerAdjustAttributionRoutine]: Zelkar TQ is NOT "
                   "initialized yet!"));
  EXPECT_TRUE(AnyLineHolds("[UpdateAbTestAttributesCoroutine]: Zelkar TQ is NOT initialized"));
  EXPECT_FALSE(abTest.has_value()) << "the callback is not called";

  http->Answer(200, AnswerWithSettings(""));
  http->Answer(200, kOk);
  ZelTq::ZelTqTrackerUrl = kBaseUrl;
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  Run(1);
  // The handshake itself carries the stored id, which makes the separate report needless once it
  // stops waiting.
  EXPECT_EQ(SentTo("/initialize").back().form.FieldValue("advertiserId"), "ad-id-1");
  EXPECT_TRUE(AnyLineHolds("[ReportAdvertisingIdCoroutine]: Zelkar TQ is NOT initialized"));
  EXPECT_TRUE(SentTo("/updatePlayerAdvertiserId").empty())
      << "the waiting report ran after the handshake, which had carried the id";
  EXPECT_TRUE(SentTo("/updatePlayerAppsFlyerAttributes").empty());
}

TEST_F(AccountReports, TheAdvertiserIdIsSentOnceUnlessAuthorizationIsGrantedAndNeverAllZero) {
  StartOnline("", 0);
  // Stored only after the handshake; otherwise the handshake would carry the id and no report of
  // its own would follow.
  Store().SetString("tqAdvertisingId", "ad-id-1");
  http->Answer(500, "");
  // A status of 200 is not enough: this page has no return code, so it counts as a failure and the
  // flag stays unset.
  http->Answer(200, "<html>Sign in to the network</html>");  // not the backend's answer
  http->Answer(200, kOk);
  Reporting().UpdatePlayerAdvertisingId(false);
  // The first try and the resend 10 s later fit into 11 s. The next 10 s bring the third, so the
  // wait has not doubled here.
  Run(11);
  EXPECT_TRUE(AnyLineHolds("Player Advertising Id could NOT be updated! Retrying..."));
  EXPECT_EQ(SentTo("/updatePlayerAdvertiserId").size(), 2u);
  EXPECT_FALSE(Store().GetBool("tqAdvertisingIdUpdated"));
  Run(10);
  EXPECT_EQ(SentTo("/updatePlayerAdvertiserId").size(), 3u);
  EXPECT_TRUE(Store().GetBool("tqAdvertisingIdUpdated"));

  Reporting().UpdatePlayerAdvertisingId(false);
  Run(1);
  EXPECT_EQ(SentTo("/updatePlayerAdvertiserId").size(), 3u) << "sent once";

  http->Answer(200, kOk);
  // The granted authorization overrides the saved flag, so the id goes out a fourth time.
  Reporting().OnTrackingAuthorizationChanged(true);
  Run(1);
  EXPECT_EQ(SentTo("/updatePlayerAdvertiserId").size(), 4u) << "granted later: sent again";

  Store().SetString("tqAdvertisingId", "00000000-0000-0000-0000-000000000000");
  Reporting().UpdatePlayerAdvertisingId(true);
  Run(1);
  EXPECT_EQ(SentTo("/updatePlayerAdvertiserId").size(), 4u) << "the all-zero id is never sent";
}

TEST_F(AccountReports, AbTestAndPushTokenReports) {
  StartOnline("");
  http->Answer(500, "");
  std::optional<bool> abTest;
  // Zero is a valid id and a valid group, and both are sent as "0" and not left out.
  Reporting().UpdateAbTestAttributes(0, 0, [&](bool ok) { abTest = ok; });
  Run(1);
  EXPECT_EQ(abTest, false);
  EXPECT_TRUE(AnyLineHolds("AB Test update FAILED!"));
  const std::vector<HttpRequest> abTests = SentTo("/updatePlayerAbTestAttributes");
  ASSERT_EQ(abTests.size(), 1u);
  EXPECT_EQ(abTests[0].form.FieldValue("abTestId"), "0");
  EXPECT_EQ(abTests[0].form.FieldValue("abTestGroup"), "0");
  // Twice the 10 s after which the other reports try again, so a resend would have shown up.
  Run(20);
  EXPECT_EQ(SentTo("/updatePlayerAbTestAttributes").size(), 1u) << "no retry";

  // A 200 that is not the backend's answer (a proxy's page) is no success either.
  http->Answer(200, "<html>gateway</html>");
  // Cleared so that the false left by the first call cannot pass for the result of this one.
  abTest.reset();
  Reporting().UpdateAbTestAttributes(1, 1, [&](bool ok) { abTest = ok; });
  Run(1);
  EXPECT_EQ(abTest, false);
  http->Answer(200, kOk);
  Reporting().UpdateAbTestAttributes(1, 1, [&](bool ok) { abTest = ok; });
  Run(1);
  EXPECT_EQ(abTest, true);

  http->Answer(200, kOk);
  // Refused before any request is made, so the queued answer is still there for the valid token
  // that follows.
  Reporting().UpdatePushToken("", "one");
  Run(1);
  Reporting().UpdatePushToken("token-1", "signal-1");
  Run(1);
  EXPECT_TRUE(AnyLineHolds("Push token can NOT be empty"));
  const std::vector<HttpRequest> pushes = SentTo("/updatePlayerPushAttributes");
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].form.FieldValue("pushToken"), "token-1");
  EXPECT_FALSE(pushes[0].form.HasField("oneSignalId"));
  EXPECT_TRUE(Store().GetBool("tqIsPushTokenSent"));
  // The flag does not look at the token: once one has been accepted, a different one is turned
  // down as well.
  Reporting().UpdatePushToken("token-2", "signal-1");
  Run(1);
  EXPECT_TRUE(AnyLineHolds("[UpdatePushTokenRoutine]: PushToken is ALREADY updated!"));
}

class RefusedAccountReports : public AccountReports, public ::testing::WithParamInterface<int> {
 protected:
  // Gives a well-formed answer whose code is the test parameter, so it can fail only because of
  // that code and not because of its form.
  std::string Refusal() const {
    return R"({"ServerReturnCode":)" + std::to_string(GetParam()) + R"(,"message":"refused"})";
  }
};

// A refusal (a wrong secret key, an unknown player) is a 200 with another code: no report is
// marked sent, and the retries back off.
TEST_P(RefusedAccountReports, MarkNothingSentAndBackOff) {
  Store().SetString("tqConversionData", R"({"media_source":"ads"})");
  StartOnline(R"(\"legacyMarketingEnabled\":true)");  // no session reports meanwhile
  // Stored after the start so that the handshake does not carry it and the report has something to
  // send.
  Store().SetString("tqAdvertisingId", "ad-id-1");
  // Three reports with four tries each, plus the single A/B try, make 13 refusals. One fewer would
  // leave a request without its refusal, and one more would take the place of an accepted answer
  // queued later.
  for (int i = 0; i < 13; ++i) http->Answer(200, Refusal());
  std::optional<bool> abTest;
  Reporting().UpdatePlayerAttribution();
  Reporting().UpdatePushToken("token-1", "signal-1");
  Reporting().UpdatePlayerAdvertisingId(false);
  Reporting().UpdateAbTestAttributes(3, 1, [&](bool ok) { abTest = ok; });
  Run(1);
  EXPECT_EQ(abTest, false);
  // Together with the second before, this covers 71 s, enough for tries at 0, 10, 30 and 70 s:
  // four for each report that is sent again.
  Run(70);  // the resends after 10, 20 and 40 s: at 10, 30 and 70 s

  for (const char* endpoint : {"/updatePlayerAppsFlyerAttributes", "/updatePlayerPushAttributes",
                               "/updatePlayerAdvertiserId"})
    EXPECT_EQ(SentTo(endpoint).size(), 4u) << endpoint;
  EXPECT_FALSE(Store().GetBool("tqIsAttributionUpdated"));
  EXPECT_FALSE(Store().GetBool("tqIsPushTokenSent"));
  EXPECT_FALSE(Store().GetBool("tqAdvertisingIdUpdated"));

  http->Answer(200, kOk);
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  // The wait has doubled to 80 s, so the fifth try comes at about 150 s, and this run reaches 156
  // s. The three reports each take one accepted answer and only now set their flags.
  Run(85);  // the resends 80 s later
  EXPECT_TRUE(Store().GetBool("tqIsAttributionUpdated"));
  EXPECT_TRUE(Store().GetBool("tqIsPushTokenSent"));
  EXPECT_TRUE(Store().GetBool("tqAdvertisingIdUpdated"));
}

// Both codes go through the same checks, because a refusal is handled alike whatever its nonzero
// code says.
INSTANTIATE_TEST_SUITE_P(WrongSecretAndUnknownPlayer, RefusedAccountReports,
                         ::testing::Values(1, 2));

}  // namespace
}  // namespace makiru::backend_test
