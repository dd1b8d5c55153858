/*
 * Plays out sessions in simulated time and checks which reports go over HTTP and what stays in the
 * store. Tests queue answers in the order the requests will start, normally a send to
 * /updateSessionData and then its confirmation, and move time with Run between pause and focus
 * events. Measured seconds go through tqSessionDuration into a record in tqSentImpressionData;
 * once that send is accepted, the record's key waits in tqUpdatedSessionDataKeys until a
 * confirmation carrying it is accepted. A step that fails leaves its data in the store for the
 * next attempt. Advert counts collect in tqRawImpressionData and travel inside the next record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportsFixture.h"

namespace makiru::backend_test {
namespace {

class SessionReporter : public ReportsFixture {
 protected:
  std::vector<HttpRequest> Sessions() const { return SentTo("/updateSessionData"); }
  std::vector<HttpRequest> Confirmations() const { return SentTo("/updateSessionDataSuccess"); }
  // The records of one "sessionData" field.
  static Json Records(const HttpRequest& request) {
    // The field holds JSON as text, so it is parsed first. The list is returned by value because
    // the parsed document is a temporary that ends with this statement.
    return Json::parse(request.form.FieldValue("sessionData")).at("impressionDataList");
  }
  ZelTqSessionReporting& Reporter() { return ZelTq::Reporting().SessionReporting(); }
  // The gameplay (progress tracking) is not part of these cases.
  void SetUp() override { Store().SetBool("tqProgressGameStart", true); }
};

TEST_F(SessionReporter, UninterruptedPlaySendsAThirtySecondRecordEveryThirtySeconds) {
  StartOnline("");
  for (int i = 0; i < 3; ++i) {
    http->Answer(200, kOk);
    http->Answer(200, kOk);
  }
  // Reports fall at 30, 60 and 90 s; the last 5 s are too short for a fourth.
  Run(95);

  ASSERT_EQ(Sessions().size(), 3u);
  for (const HttpRequest& sent : Sessions()) {
    const Json records = Records(sent);
    ASSERT_EQ(records.size(), 1u) << sent.form.FieldValue("sessionData");
    EXPECT_EQ(records[0].at("d"), 30);
    EXPECT_EQ(records[0].at("i"), "{}");
    EXPECT_EQ(records[0].at("k").get<std::string>().rfind("77_", 0), 0u);
    EXPECT_EQ(sent.form.FieldValue("playerId"), "77");
    EXPECT_EQ(sent.timeoutSeconds, 10);
  }
  ASSERT_EQ(Confirmations().size(), 3u);
  EXPECT_FALSE(Confirmations()[0].form.HasField("playerId"));
  EXPECT_EQ(Confirmations()[0].form.FieldValue("keys"),
            Records(Sessions()[0])[0].at("k").get<std::string>());
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
  // Zero although 5 s have passed since the report at 90 s: the seconds of a running interval are
  // not in this key yet.
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
}

TEST_F(SessionReporter, GoingToTheBackgroundReportsTheTimeSinceTheLastReport) {
  StartOnline("");
  for (int i = 0; i < 2; ++i) {
    http->Answer(200, kOk);
    http->Answer(200, kOk);
  }
  // The interval report at 30 s takes the first 30 seconds; the pause at 42.5 s finds 12 whole
  // seconds more.
  Run(30.5);
  Run(12);
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  EXPECT_NE(Store().GetString("tqSentImpressionData").find(R"("d":12)"), std::string::npos)
      << "stored before anything is sent";
  Run(20);  // in the background nothing more is counted
  ZelTqControllerBase::PauseStateChanged.Raise(false);
  Run(1);

  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1])[0].at("d"), 12);
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
  // 30 + 12; neither the 20 s in the background nor the second since the resume is in the total.
  EXPECT_EQ(Store().GetLong("tqMeasuredSessionSeconds"), 42) << "every second measured, once";
}

TEST_F(SessionReporter, A200WhoseBodyIsNoJsonObjectKeepsTheRecordsAndTheKeysForTheRetry) {
  StartOnline("");
  http->Answer(200, "<html>Sign in to the network</html>");  // the interval record at 30 s
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  EXPECT_TRUE(AnyLineHolds("ReportSessionForNewMarketing FAILED!\nresponseCode: 200"));
  const Json first = Records(Sessions()[0]);
  EXPECT_EQ(Json::parse(Store().GetString("tqSentImpressionData")).at("impressionDataList"), first)
      << "not taken by the backend";
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");

  http->Answer(200, kOk);  // the resend 10 s later
  http->Answer(200, "");   // its confirmation, answered with an empty body
  Run(10);
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1]), first) << "the same record, under the same key";
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  const std::string key = first[0].at("k");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), key) << "the confirmation was not taken";

  http->Answer(200, kOk);
  // This ends at 53 s, after the confirmation is repeated but before the interval at 60 s, so the
  // one queued answer goes to the confirmation.
  Run(12);
  ASSERT_EQ(Confirmations().size(), 2u);
  EXPECT_EQ(Confirmations()[1].form.FieldValue("keys"), key);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
  EXPECT_EQ(Store().GetLong("tqMeasuredSessionSeconds"), 30);
}

TEST_F(SessionReporter, RecordsAccumulateWhileTheNetworkIsDownAndGoInOneSessionData) {
  StartOnline("");
  http->Fail("Could not connect to server");  // the interval record at 30 s
  Run(31);
  EXPECT_EQ(Sessions().size(), 1u);
  http->Fail("Could not connect to server");  // the background record at 35 s
  Run(4);
  // Losing focus closes a second record with the 5 s since the interval report. Focus is not given
  // back in this test, so the retry below runs while the game is in the background.
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  Run(0.5);
  const std::string stored = Store().GetString("tqSentImpressionData");
  EXPECT_EQ(Json::parse(stored).at("impressionDataList").size(), 2u) << stored;

  http->Answer(200, kOk);
  http->Answer(200, kOk, 8.0);  // the confirmation takes a while
  Run(10);
  ASSERT_EQ(Sessions().size(), 3u) << "the retry after 10 s sends both";
  const Json records = Records(Sessions()[2]);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("d"), 30);
  EXPECT_EQ(records[1].at("d"), 5);
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  const std::string keys = Store().GetString("tqUpdatedSessionDataKeys");
  EXPECT_EQ(keys,
            records[0].at("k").get<std::string>() + "," + records[1].at("k").get<std::string>());
  Run(8);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
  EXPECT_TRUE(AnyLineHolds("ReportSessionForNewMarketing FAILED!\nresponseCode: 0"));
}

TEST_F(SessionReporter, AReportDuringAnotherIsRefusedAndItsTimeGoesWithTheNext) {
  StartOnline("");
  http->Answer(200, kOk, 5.0);
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  Run(31);
  ZelTqControllerBase::PauseStateChanged.Raise(true);  // 1 s of play while the send waits
  ZelTqControllerBase::PauseStateChanged.Raise(false);
  EXPECT_TRUE(AnyLineHolds("Task Is Already Running!"));
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 1);
  // Ends at 66 s. The next interval closes at 65 s, 30 s after the slow answer at 35 s: 34 s since
  // the resume plus the stored second give 35.
  Run(35);

  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1])[0].at("d"), 35)
      << "the refused second, and the 34 s of play from the resume to the next interval";
}

TEST_F(SessionReporter, KeysTakenDuringAConfirmationWaitForTheNextConfirmation) {
  StartOnline("");
  http->Answer(200, kOk);       // first batch, at 30 s
  // The confirmation runs from 30 s to 38 s. The second send, at 33 s, starts within that time and
  // takes the next answer in the queue.
  http->Answer(200, kOk, 8.0);  // its confirmation, slow
  http->Answer(200, kOk);       // second batch, at the switch to the background
  http->Answer(200, kOk);       // third batch, 30 s after the second
  http->Answer(200, kOk);       // the confirmation of the second and third
  Run(33);
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  ZelTqControllerBase::FocusStateChanged.Raise(true);
  Run(1);
  EXPECT_TRUE(AnyLineHolds("ALREADY exists")) << "the second confirmation is refused";
  ASSERT_EQ(Sessions().size(), 2u);
  const std::string first = Records(Sessions()[0])[0].at("k");
  const std::string second = Records(Sessions()[1])[0].at("k");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), first + "," + second);
  Run(5);  // the first confirmation succeeds
  // Success removes just the keys that this confirmation carried; clearing the whole list would
  // lose the second key, which was added while it was running.
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), second);
  Run(25);
  ASSERT_EQ(Sessions().size(), 3u);
  // Two, not three: the refused confirmation sent no request and used up no answer.
  ASSERT_EQ(Confirmations().size(), 2u);
  const std::string third = Records(Sessions()[2])[0].at("k");
  EXPECT_EQ(Confirmations()[1].form.FieldValue("keys"), second + "," + third);
  Run(1);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
}

TEST_F(SessionReporter, AdvertsOfOneFormatAddUpUnderOneRecordAndGoWithTheNextReport) {
  StartOnline("");
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  ZelTq::Reporting().SaveAdWatched(AdFormat::RewardedVideo);
  ZelTq::Reporting().SaveAdWatched(AdFormat::RewardedVideo);
  ZelTq::Reporting().SaveAdWatched(AdFormat::Native);
  EXPECT_TRUE(AnyLineHolds("Enter a valid AdFormat! Current AdFormat: Native"));
  EXPECT_EQ(Store().GetString("tqRawImpressionData"),
            R"({"impressionDataList":[{"g":"","n":"NaN","f":"","c":2,"r":0.0}]})");
  // Outside legacy mode the revenue is turned away, which is why "r" is still 0.0 in the record
  // sent.
  ZelTq::Reporting().UpdateEstimatedAdRevenue(1.5, AdFormat::Banner);
  EXPECT_TRUE(
      AnyLineHolds("Can not update estimated ad revenues because legacy marketing is "
                   "not enabled!"));
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  // The stored text goes into "i" unchanged, as a JSON string inside the record's JSON, and the
  // store is then emptied to "{}".
  EXPECT_EQ(Records(Sessions()[0])[0].at("i"),
            R"({"impressionDataList":[{"g":"","n":"NaN","f":"","c":2,"r":0.0}]})");
  EXPECT_EQ(Store().GetString("tqRawImpressionData"), "{}");
}

TEST_F(SessionReporter, LegacyModeSendsTheCountsOnceAtTheBackgroundAndNeverAZeroDuration) {
  StartOnline(R"(\"legacyMarketingEnabled\":true)");
  // A pause before a second has been measured gives a duration of 0, which is refused without a
  // request.
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  EXPECT_TRUE(AnyLineHolds("Duration can NOT be lower than 1!"));
  EXPECT_TRUE(SentTo("/updateSession").empty());
  ZelTqControllerBase::PauseStateChanged.Raise(false);

  http->Answer(200, "");
  ZelTq::Reporting().SaveAdWatched(AdFormat::Banner);
  ZelTq::Reporting().SaveAdWatched(AdFormat::Interstitial);
  ZelTq::Reporting().UpdateEstimatedAdRevenue(2.75, AdFormat::Interstitial);
  EXPECT_TRUE(AnyLineHolds("Updated estimated ad revenue for Interstitial by 2.75"));
  Run(40);
  EXPECT_TRUE(Sessions().empty()) << "no interval reports in legacy mode";
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  const std::vector<HttpRequest> legacy = SentTo("/updateSession");
  ASSERT_EQ(legacy.size(), 1u);
  // The 2.75 added for interstitials is sent as 2, cut to whole units and not rounded. The list
  // also fixes the order of the fields.
  const std::vector<HttpForm::Field> expected{{"playerId", "77"},
                                              {"duration", "40"},
                                              {"rewardedWatched", "0"},
                                              {"interstitialWatched", "1"},
                                              {"bannerWatched", "1"},
                                              {"estBannerRevenue", "0"},
                                              {"estInterstitialRevenue", "2"},
                                              {"estRewardedRevenue", "0"}};
  const auto& fields = legacy[0].form.Fields();
  EXPECT_EQ(std::vector<HttpForm::Field>(fields.begin() + 3, fields.end()), expected);
  EXPECT_EQ(legacy[0].timeoutSeconds, 0);
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
}

TEST_F(SessionReporter, TimeMeasuredBeforeTheHandshakeIsKeptAndSentAfterIt) {
  InternetConnectionController::Initialize();
  // A temporary that ends with this line; what follows uses ZelTq through its static members.
  // StartOnline is not used because time has to pass before the handshake.
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  ZelTqControllerBase::SetIsInitialized(true);
  Run(7);
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 7);
  ZelTqControllerBase::FocusStateChanged.Raise(true);

  http->Answer(200, AnswerWithSettings(""));
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  ZelTq::ZelTqTrackerUrl = kBaseUrl;
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  Run(1);
  ASSERT_EQ(Sessions().size(), 1u) << "the initial report sends what was stored";
  EXPECT_EQ(Records(Sessions()[0])[0].at("d"), 7);
}

class StoredSessionTexts : public SessionReporter,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(StoredSessionTexts, AreLoggedAndDroppedWithNothingElseLost) {
  // The same broken text goes into both JSON stores, next to a time and a key that are sound. All
  // four are written before StartOnline because the first report after it reads them.
  Store().SetString("tqSentImpressionData", GetParam());
  Store().SetString("tqRawImpressionData", GetParam());
  Store().SetInt("tqSessionDuration", 9);
  Store().SetString("tqUpdatedSessionDataKeys", "77_1");
  StartOnline("", 2);
  Run(1);
  EXPECT_TRUE(AnyLineHolds("cannot be read and are dropped"));
  ASSERT_EQ(Sessions().size(), 1u);
  const Json records = Records(Sessions()[0]);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("d"), 9) << "the stored time is kept";
  ASSERT_EQ(Confirmations().size(), 1u);
  // The comma matters: a new key also starts with "77_" and could by itself begin with "77_1".
  EXPECT_EQ(Confirmations()[0].form.FieldValue("keys").rfind("77_1,", 0), 0u);
}

// Texts that fail at different depths: broken JSON, JSON that is no object, a list of the wrong
// type, a field of the wrong type, numbers beyond a 32-bit int, an object without the list, and
// bytes that are no UTF-8. The plain "{}" is not among them because it is the normal form of an
// emptied store.
INSTANTIATE_TEST_SUITE_P(
    Damaged, StoredSessionTexts,
    ::testing::Values("", "{", "[]", "null", R"({"impressionDataList":5})",
                      R"({"impressionDataList":[{"k":1}]})",
                      R"({"impressionDataList":[{"d":"x"}]})",
                      R"({"impressionDataList":[{"d":99999999999,"c":99999999999}]})", R"({"x":1})",
                      "\xff\xfe"));

}  // namespace
}  // namespace makiru::backend_test
