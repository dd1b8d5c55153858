/*
 * Plays scripted backend answers to the session reporting while `Run` moves the time on, then
 * checks the requests sent and the texts left in the store. Play time and adverts are packed into
 * records under `tqSentImpressionData`; when the backend takes a record, its key moves to
 * `tqUpdatedSessionDataKeys`, and a successful confirmation clears it from there. The cases break
 * that path at different points: failed sends, refusals, slow answers, switches to the background,
 * long queues and damaged stored texts. Scripted answers are used up in the order the requests go
 * out, so a case must queue them in that order before the `Run` or event that sends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportsFixture.h"

namespace makiru::backend_test {
namespace {

class SessionReporter : public ReportsFixture {
 protected:
  // Holds the requests sent since the test began, so an index stays valid as more go out. The path
  // can't be matched by prefix: "/updateSessionData" also begins the confirmation's path, and the
  // cases count the two apart.
  std::vector<HttpRequest> Sessions() const { return SentTo("/updateSessionData"); }
  std::vector<HttpRequest> Confirmations() const { return SentTo("/updateSessionDataSuccess"); }
  // The records of one "sessionData" field.
  static Json Records(const HttpRequest& request) {
    // The field holds JSON as text, so it is parsed here; a request without the list throws and
    // fails the test. The "i" of a record is again JSON kept as text, which is why cases compare
    // it with a string.
    return Json::parse(request.form.FieldValue("sessionData")).at("impressionDataList");
  }
  ZelTqSessionReporting& Reporter() { return ZelTq::Reporting().SessionReporting(); }
  // The gameplay (progress tracking) is not part of these cases.
  void SetUp() override { Store().SetBool("tqProgressGameStart", true); }
};

TEST_F(SessionReporter, UninterruptedPlaySendsAThirtySecondRecordEveryThirtySeconds) {
  StartOnline("");
  // Two answers for each report: one for the records, one for the confirmation that follows.
  for (int i = 0; i < 3; ++i) {
    http->Answer(200, kOk);
    http->Answer(200, kOk);
  }
  // Past the third report at 90 s with time for its confirmation, and short of a fourth at 120 s.
  Run(95);

  ASSERT_EQ(Sessions().size(), 3u);
  for (const HttpRequest& sent : Sessions()) {
    const Json records = Records(sent);
    ASSERT_EQ(records.size(), 1u) << sent.form.FieldValue("sessionData");
    EXPECT_EQ(records[0].at("d"), 30);
    EXPECT_EQ(records[0].at("i"), "{}");
    // `rfind` with position 0 can match at the start alone, so this asks whether the key begins
    // with the player's id.
    EXPECT_EQ(records[0].at("k").get<std::string>().rfind("77_", 0), 0u);
    EXPECT_EQ(sent.form.FieldValue("playerId"), "77");
    EXPECT_EQ(sent.timeoutSeconds, 10);
  }
  ASSERT_EQ(Confirmations().size(), 3u);
  EXPECT_FALSE(Confirmations()[0].form.HasField("playerId"));
  EXPECT_EQ(Confirmations()[0].form.FieldValue("keys"),
            Records(Sessions()[0])[0].at("k").get<std::string>());
  // Both ends of the path are empty again. The emptied queue is stored as "{}", the emptied key
  // list as "".
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
}

// The interval report at 30 s takes 30 of the 42.5 s played. The pause then finds 12 whole seconds
// since that report, and 30 + 12 gives the 42 checked at the end.
TEST_F(SessionReporter, GoingToTheBackgroundReportsTheTimeSinceTheLastReport) {
  StartOnline("");
  for (int i = 0; i < 2; ++i) {
    http->Answer(200, kOk);
    http->Answer(200, kOk);
  }
  Run(30.5);
  Run(12);
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  // No frame has run since the event, so the record must be written by the handler itself. Left to
  // a later frame, it would be lost if the app were closed in the background.
  EXPECT_NE(Store().GetString("tqSentImpressionData").find(R"("d":12)"), std::string::npos)
      << "stored before anything is sent";
  Run(20);  // in the background nothing more is counted
  ZelTqControllerBase::PauseStateChanged.Raise(false);
  Run(1);

  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1])[0].at("d"), 12);
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
  EXPECT_EQ(Store().GetLong("tqMeasuredSessionSeconds"), 42) << "every second measured, once";
}

TEST_F(SessionReporter, A200WhoseBodyIsNoJsonObjectKeepsTheRecordsAndTheKeysForTheRetry) {
  StartOnline("");
  // A network's sign-in page also comes with status 200, so the status alone does not show that
  // the backend took anything.
  http->Answer(200, "<html>Sign in to the network</html>");  // the interval record at 30 s
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  EXPECT_TRUE(AnyLineHolds("ReportSessionForNewMarketing FAILED!\nresponseCode: 200"));
  const Json first = Records(Sessions()[0]);
  // The stored queue must equal what was sent, key included; a new key on the resend would make
  // the same play time look like another record.
  EXPECT_EQ(Json::parse(Store().GetString("tqSentImpressionData")).at("impressionDataList"), first)
      << "not taken by the backend";
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");

  http->Answer(200, kOk);  // the resend 10 s later
  // Taking the records and confirming their keys are separate steps: the queue empties on the
  // answer before this one, while the key must outlast a confirmation that fails.
  http->Answer(200, "");   // its confirmation, answered with an empty body
  Run(10);
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1]), first) << "the same record, under the same key";
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  const std::string key = first[0].at("k");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), key) << "the confirmation was not taken";

  http->Answer(200, kOk);
  // The clock goes from 41 to 53 s, within which the confirmation goes out again. That is short of
  // the next 30-second record, so the measured total stays 30 and shows that the resend was not
  // counted twice.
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
  // Focus is not given back in this case, so the retry and the confirmation below have to work in
  // the background.
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  Run(0.5);
  const std::string stored = Store().GetString("tqSentImpressionData");
  EXPECT_EQ(Json::parse(stored).at("impressionDataList").size(), 2u) << stored;

  http->Answer(200, kOk);
  // The delay holds the confirmation open past the next `Run`, so that the two keys can be seen in
  // the store between being taken and being confirmed.
  http->Answer(200, kOk, 8.0);  // the confirmation takes a while
  Run(10);
  ASSERT_EQ(Sessions().size(), 3u) << "the retry after 10 s sends both";
  const Json records = Records(Sessions()[2]);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("d"), 30);
  // From the interval report at 30 s to the loss of focus at 35 s.
  EXPECT_EQ(records[1].at("d"), 5);
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  const std::string keys = Store().GetString("tqUpdatedSessionDataKeys");
  EXPECT_EQ(keys,
            records[0].at("k").get<std::string>() + "," + records[1].at("k").get<std::string>());
  Run(8);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
  // A request that never reached the server is logged with response code 0, where the refused ones
  // elsewhere show 200.
  EXPECT_TRUE(AnyLineHolds("ReportSessionForNewMarketing FAILED!\nresponseCode: 0"));
}

// The first report goes out at 30 s and waits for its answer until 35 s. The pause at 31 s falls
// inside that wait.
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
  // The refused report must leave its second in the store, otherwise that play time would be lost.
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 1);
  // The next interval ends at 65 s, 30 s after the slow answer came. Play from 31 to 65 s is 34 s,
  // and the stored second makes 35. The clock stops at 66 s.
  Run(35);

  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1])[0].at("d"), 35)
      << "the refused second, and the 34 s of play from the resume to the next interval";
}

// The first confirmation is open from 30 to 38 s. The second batch is taken at 33 s, inside that
// time, so its key joins a list that is already on its way.
TEST_F(SessionReporter, KeysTakenDuringAConfirmationWaitForTheNextConfirmation) {
  StartOnline("");
  http->Answer(200, kOk);       // first batch, at 30 s
  // The slow answer does not hold up the one after it: the second batch is sent and answered while
  // this confirmation still waits.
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
  // A confirmation may remove just the keys it carried. Clearing the whole list at 38 s would drop
  // the second key, which the backend has not yet been told about.
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), second);
  // The clock reaches 64 s, one second past the third batch at 63 s. Its confirmation also carries
  // the key left over from the second.
  Run(25);
  ASSERT_EQ(Sessions().size(), 3u);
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
  // A format the reporting does not accept is logged and adds nothing, so the stored text below
  // has a single entry, with a count of 2 from the two rewarded videos.
  ZelTq::Reporting().SaveAdWatched(AdFormat::Native);
  EXPECT_TRUE(AnyLineHolds("Enter a valid AdFormat! Current AdFormat: Native"));
  // Compared as text, so the order of the fields and the form "0.0" count as well as the values.
  EXPECT_EQ(Store().GetString("tqRawImpressionData"),
            R"({"impressionDataList":[{"g":"","n":"NaN","f":"","c":2,"r":0.0}]})");
  // Outside legacy mode the revenue is turned away with a log line, and the entry keeps its 0.0 in
  // the report below.
  ZelTq::Reporting().UpdateEstimatedAdRevenue(1.5, AdFormat::Banner);
  EXPECT_TRUE(
      AnyLineHolds("Can not update estimated ad revenues because legacy marketing is "
                   "not enabled!"));
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  // The stored advert text goes into the record unchanged, and the raw store starts again from
  // "{}" so that the next report does not count the same adverts twice.
  EXPECT_EQ(Records(Sessions()[0])[0].at("i"),
            R"({"impressionDataList":[{"g":"","n":"NaN","f":"","c":2,"r":0.0}]})");
  EXPECT_EQ(Store().GetString("tqRawImpressionData"), "{}");
}

TEST_F(SessionReporter, LegacyModeSendsTheCountsOnceAtTheBackgroundAndNeverAZeroDuration) {
  // A raw string keeps its backslashes, so the quotes in this settings fragment are already
  // escaped when `StartOnline` gets it.
  StartOnline(R"(\"legacyMarketingEnabled\":true)");
  // No time has passed since the start, so the duration is 0 and no request may go out. No answer
  // has been scripted for one either.
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  EXPECT_TRUE(AnyLineHolds("Duration can NOT be lower than 1!"));
  EXPECT_TRUE(SentTo("/updateSession").empty());
  ZelTqControllerBase::PauseStateChanged.Raise(false);

  http->Answer(200, "");
  ZelTq::Reporting().SaveAdWatched(AdFormat::Banner);
  ZelTq::Reporting().SaveAdWatched(AdFormat::Interstitial);
  ZelTq::Reporting().UpdateEstimatedAdRevenue(2.75, AdFormat::Interstitial);
  EXPECT_TRUE(AnyLineHolds("Updated estimated ad revenue for Interstitial by 2.75"));
  // Longer than one 30-second interval, to show that the interval reports are off in this mode.
  // The 40 s are all kept for the pause.
  Run(40);
  EXPECT_TRUE(Sessions().empty()) << "no interval reports in legacy mode";
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  const std::vector<HttpRequest> legacy = SentTo("/updateSession");
  ASSERT_EQ(legacy.size(), 1u);
  // The revenue of 2.75 goes out as "2": the fraction is cut off, not rounded to 3.
  const std::vector<HttpForm::Field> expected{{"playerId", "77"},
                                              {"duration", "40"},
                                              {"rewardedWatched", "0"},
                                              {"interstitialWatched", "1"},
                                              {"bannerWatched", "1"},
                                              {"estBannerRevenue", "0"},
                                              {"estInterstitialRevenue", "2"},
                                              {"estRewardedRevenue", "0"}};
  const auto& fields = legacy[0].form.Fields();
  // The first three fields are left out of the comparison. The rest must match in order as well as
  // in value, since vectors compare element by element.
  EXPECT_EQ(std::vector<HttpForm::Field>(fields.begin() + 3, fields.end()), expected);
  EXPECT_EQ(legacy[0].timeoutSeconds, 0);
  // No frame has run since the pause, so the duration is already reset when the event returns;
  // otherwise the next report would send the 40 s again.
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 0);
}

TEST_F(SessionReporter, TimeMeasuredBeforeTheHandshakeIsKeptAndSentAfterIt) {
  InternetConnectionController::Initialize();
  // The temporary is destroyed at the end of the statement, so the case relies on what its
  // construction leaves set up.
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  ZelTqControllerBase::SetIsInitialized(true);
  Run(7);
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  // Without a handshake there is nowhere to send the time, so losing focus can do no more than
  // store it.
  EXPECT_EQ(Store().GetInt("tqSessionDuration"), 7);
  ZelTqControllerBase::FocusStateChanged.Raise(true);

  // Queued in the order of the requests: the handshake, the stored time, its confirmation.
  http->Answer(200, AnswerWithSettings(""));
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  ZelTq::ZelTqTrackerUrl = kBaseUrl;
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  // One second is far short of an interval, so the request found here must be the initial report.
  Run(1);
  ASSERT_EQ(Sessions().size(), 1u) << "the initial report sends what was stored";
  EXPECT_EQ(Records(Sessions()[0])[0].at("d"), 7);
}

// The stale retry: a send fails, a send at the switch to the background takes the records
// within the 10 s, and the retry then finds nothing to send. The 30-second reports go on.
TEST_F(SessionReporter, AStaleRetryThatFindsNothingLeavesTheIntervalReportsRunning) {
  StartOnline("");
  http->Fail("Could not connect to server");  // the interval record at 30 s
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  http->Answer(200, kOk);  // the background record, with the one that failed
  http->Answer(200, kOk);  // their confirmation
  Run(3);
  // At 34 s this send takes the failed 30 s record and the 4 s since it, before the retry that
  // falls due at 40 s.
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  Run(0.5);
  ZelTqControllerBase::PauseStateChanged.Raise(false);
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1]).size(), 2u);
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  // The clock moves from 34.5 to 41.5 s and so passes the moment of the retry.
  Run(7);
  EXPECT_EQ(Sessions().size(), 2u) << "the retry, due now, has nothing to send";

  // Four reports and their four confirmations. With the two sends and one confirmation from
  // before, that makes the 6 and 5 counted below.
  for (int i = 0; i < 8; ++i) http->Answer(200, kOk);
  Run(120);
  ASSERT_EQ(Sessions().size(), 6u) << "four 30-second reports in 120 s of play";
  for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(Records(Sessions()[i])[0].at("d"), 30);
  EXPECT_EQ(Confirmations().size(), 5u);
}

// The engine's clock when each session request went out, in frames of 0.1 s over `seconds`.
class SessionTimes : public SessionReporter {
 protected:
  // Entry i of the result is the time of `Sessions()[i]`, so call it before any session request
  // has gone out: earlier ones would get the time of the first frame. Requests sent in the same
  // frame share one time, which is accurate to about 0.1 s.
  std::vector<double> RunAndTimeSends(double seconds) {
    std::vector<double> times;
    for (double t = 0; t < seconds; t += 0.1) {
      Run(0.1);
      while (times.size() < Sessions().size())
        times.push_back(engine.Time().RealtimeSinceStartup());
    }
    return times;
  }
};

TEST_F(SessionTimes, A200ThatIsNoJsonBacksOffTheResendsWhileTheIntervalGoesOnPacking) {
  StartOnline("");
  // Nothing is taken while these last, so no confirmation goes out and the eight answers meet the
  // first eight sends.
  for (int i = 0; i < 8; ++i) http->Answer(200, "<html>Sign in to the network</html>");
  for (int i = 0; i < 20; ++i) http->Answer(200, kOk);
  // The first send is at 30 s and the waits add up to 1830 s, which puts the ninth at about 1860
  // s. The run ends at 1905 s to include one more interval report, at about 1890 s.
  const std::vector<double> times = RunAndTimeSends(1905);

  ASSERT_GE(times.size(), 9u);
  // The wait doubles after each failure up to a limit of 600 s, where 640 would have been next.
  const double waits[] = {10, 20, 40, 80, 160, 320, 600, 600};
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_NEAR(times[i + 1] - times[i], waits[i], 0.5) << "resend " << i + 1;
  for (std::size_t i = 1; i < 8; ++i) {
    const Json resent = Records(Sessions()[i]);
    EXPECT_EQ(resent[0], Records(Sessions()[0])[0]) << "kept, resend " << i;
    // Not strictly more: the first wait of 10 s ends before another 30 s of play is packed.
    EXPECT_GE(resent.size(), Records(Sessions()[i - 1]).size()) << "with the records packed since";
  }
  // Every 30 s of play was packed meanwhile; the first resend that is taken takes them all.
  std::size_t drained = 0;
  int seconds = 0;
  // The queue may go out in several parts, so the sends within a second of the ninth are added up.
  // The interval report 30 s later stays out of the sum.
  for (std::size_t i = 8; i < times.size() && times[i] < times[8] + 1; ++i)
    for (const Json& record : Records(Sessions()[i])) {
      ++drained;
      seconds += record.at("d").get<int>();
      EXPECT_EQ(record.at("d"), 30);
    }
  // From about 30 to 1860 s there are 1830 / 30 = 61 further intervals, and the first record makes
  // 62.
  EXPECT_EQ(drained, static_cast<std::size_t>((times[8] - times[0]) / 30) + 1);
  EXPECT_EQ(seconds, 30 * static_cast<int>(drained));
  // Then the 30-second reports again.
  ASSERT_GE(times.size(), 10u);
  EXPECT_NEAR(times.back() - times[8], 30, 0.5);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
}

// The parameter is the `ServerReturnCode` of the refusal, so the same case runs for more than one
// code.
class RefusedSessionData : public SessionReporter, public ::testing::WithParamInterface<int> {
 protected:
  std::string Refusal() const {
    return R"({"ServerReturnCode":)" + std::to_string(GetParam()) + R"(,"message":"refused"})";
  }
};

// The backend's refusal (a wrong secret key, an unknown player) is a 200 with another code:
// what it refused is kept and sent again.
TEST_P(RefusedSessionData, KeepsTheRecordsAndTheKeysItRefused) {
  StartOnline("");
  http->Answer(200, Refusal());  // the interval record at 30 s
  Run(31);
  ASSERT_EQ(Sessions().size(), 1u);
  const Json first = Records(Sessions()[0]);
  EXPECT_EQ(Json::parse(Store().GetString("tqSentImpressionData")).at("impressionDataList"), first);
  // Nothing was taken, so there is no key to confirm yet.
  EXPECT_TRUE(Confirmations().empty());
  EXPECT_TRUE(AnyLineHolds("ReportSessionForNewMarketing FAILED!\nresponseCode: 200"));

  http->Answer(200, kOk);        // the resend 10 s later
  http->Answer(200, Refusal());  // its confirmation
  Run(10);
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[1]), first);
  // The record was taken and must leave the queue although its confirmation is refused; kept
  // there, it would be sent a second time. What remains to be done is held by the key alone.
  EXPECT_EQ(Store().GetString("tqSentImpressionData"), "{}");
  const std::string key = first[0].at("k");
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), key);
  EXPECT_TRUE(AnyLineHolds("NotifyServer FAILED!\nresponseCode: 200"));

  http->Answer(200, kOk);
  Run(11);
  ASSERT_EQ(Confirmations().size(), 2u);
  EXPECT_EQ(Confirmations()[1].form.FieldValue("keys"), key);
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");
}

INSTANTIATE_TEST_SUITE_P(WrongSecretAndUnknownPlayer, RefusedSessionData, ::testing::Values(1, 2));

// A queue of `count` records of 30 s, as a player long offline leaves it.
std::string LongQueue(int count) {
  // Starts as an array so that a count of 0 gives an empty list; a default `Json` would be written
  // as null.
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back(Json{{"k", "77_" + std::to_string(1700000000 + i)}, {"d", 30}, {"i", "{}"}});
  return Json{{"impressionDataList", list}}.dump();
}

class LongQueue500 : public SessionReporter {
 protected:
  // The last key has no comma after it, so `min` turns the failed search into the end of the text.
  // "77_1,77_2" is cut at 4 and 9, and the next start, 10, ends the loop. An empty text gives no
  // keys.
  static std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find(',', start), text.size());
      keys.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return keys;
  }
  // Starts online with the queue stored, `answers` scripted after the handshake's.
  void StartWithQueue(const std::function<void()>& answers) {
    // The queue and the answers must be in place before `StartClient`, and the handshake's answer
    // before those of the case, since answers are handed out in order.
    Store().SetString("tqSentImpressionData", LongQueue(500));
    queue = Json::parse(LongQueue(500)).at("impressionDataList");
    http->Answer(200, AnswerWithSettings(""));
    answers();
    StartClient();
    ZelTqControllerBase::SetIsInitialized(true);
  }
  static void ExpectUnderTheFormLimit(const std::vector<HttpRequest>& sent) {
    for (const HttpRequest& request : sent) {
      // Measured on the encoded form, because encoding makes the JSON longer. The fixed bound
      // below still catches a part of 8192 bytes or more if `PartFormBytes` itself is raised.
      EXPECT_LE(request.form.Encode().size(), ZelTqSessionReporting::PartFormBytes);
      EXPECT_LT(request.form.Encode().size(), 8192u);
    }
  }
  // An empty queue is stored as "{}" without the list, where `at` would throw; `value` gives an
  // empty array instead.
  Json StoredQueue() {
    return Json::parse(Store().GetString("tqSentImpressionData"))
        .value("impressionDataList", Json::array());
  }
  Json queue;
};

TEST_F(LongQueue500, GoesInPartsUnderTheFormLimitAndLeavesTheQueueOnlyForPartsTaken) {
  // 600 keys of records taken by an earlier run wait for their confirmation.
  std::string unconfirmed;
  for (int i = 0; i < 600; ++i)
    unconfirmed += (i ? ",77_" : "77_") + std::to_string(1600000000 + i);
  Store().SetString("tqUpdatedSessionDataKeys", unconfirmed);
  StartWithQueue([&] {
    // The failure has to meet the third part, so the parts must go back to back with no
    // confirmation between them.
    http->Answer(200, kOk);
    http->Answer(200, kOk);
    http->Fail("Could not connect to server");  // the third part
    for (int i = 0; i < 40; ++i) http->Answer(200, kOk);
  });
  Run(3);
  ASSERT_EQ(Sessions().size(), 3u) << "the parts go one after the other until one fails";
  // The sizes of the parts are read from the requests, since they depend on how long the records
  // become when encoded.
  const std::size_t first = Records(Sessions()[0]).size();
  const std::size_t second = Records(Sessions()[1]).size();
  EXPECT_GT(first, 50u);
  // `EXPECT_TRUE` on the comparison keeps a failure from printing hundreds of records.
  EXPECT_TRUE(Records(Sessions()[0]) ==
              Json(std::vector<Json>(queue.begin(), queue.begin() + first)));
  EXPECT_TRUE(StoredQueue() == Json(std::vector<Json>(queue.begin() + first + second, queue.end())))
      << "exactly the records of the two parts taken have left the queue";
  std::string confirmed;
  for (const HttpRequest& sent : Confirmations())
    confirmed += (confirmed.empty() ? "" : ",") + sent.form.FieldValue("keys");
  std::string expected = unconfirmed;
  for (std::size_t i = 0; i < first + second; ++i)
    expected += "," + queue[i].at("k").get<std::string>();
  EXPECT_TRUE(confirmed == expected) << "the keys of the parts taken, after those that waited";
  // The 600 old keys of 13 characters and their commas already come to 8399 bytes, more than one
  // form may hold, so the keys have to be split too.
  EXPECT_GE(Confirmations().size(), 2u);
  EXPECT_EQ(SplitKeys(Store().GetString("tqUpdatedSessionDataKeys")).size(), 0u);

  Run(10);
  ASSERT_GT(Sessions().size(), 4u);
  // Joins the records of the requests that were taken, leaving out the third, which failed.
  // Equality with the queue then rules out a lost, doubled or reordered record.
  Json sent = Json::array();
  for (std::size_t i = 0; i < Sessions().size(); ++i)
    if (i != 2)
      for (const Json& record : Records(Sessions()[i])) sent.push_back(record);
  EXPECT_EQ(Records(Sessions()[3]), Records(Sessions()[2])) << "the failed part, again";
  ASSERT_EQ(sent.size(), queue.size());
  EXPECT_TRUE(sent == queue) << "every record taken once, in order";
  EXPECT_EQ(StoredQueue().size(), 0u);
  EXPECT_EQ(SplitKeys(Store().GetString("tqUpdatedSessionDataKeys")).size(), 0u);
  ExpectUnderTheFormLimit(Sessions());
  ExpectUnderTheFormLimit(Confirmations());
}

TEST_F(LongQueue500, APartRefusedAsTooLargeGoesAgainInHalves) {
  StartWithQueue([&] {
    http->Answer(413, "Payload Too Large");
    for (int i = 0; i < 40; ++i) http->Answer(200, kOk);
  });
  Run(5);
  const Json refused = Records(Sessions()[0]);
  // Half of a single record would be an empty part, so the comparison below needs at least two.
  ASSERT_GT(refused.size(), 1u);
  EXPECT_TRUE(Records(Sessions()[1]) ==
              Json(std::vector<Json>(refused.begin(), refused.begin() + refused.size() / 2)));
  // The smaller size must hold for the later parts too; going back to the full size would bring
  // the same refusal again. A refused part of 51 records allows at most 25.
  for (std::size_t i = 1; i < Sessions().size(); ++i)
    EXPECT_LE(Records(Sessions()[i]).size(), refused.size() / 2);
  EXPECT_EQ(StoredQueue().size(), 0u);
  EXPECT_EQ(SplitKeys(Store().GetString("tqUpdatedSessionDataKeys")).size(), 0u);
}

TEST_F(SessionReporter, ARecordTooLargeAloneWaitsWhileTheRecordsBehindItGo) {
  // Over the 8192 bytes of a form before anything else is added, so no split can make this record
  // fit.
  const std::string impressions(9000, 'x');
  // The inner braces hold two objects rather than name and value pairs, so the JSON library makes
  // an array of them.
  Store().SetString("tqSentImpressionData",
                    Json{{"impressionDataList",
                          {Json{{"k", "77_1"}, {"d", 5}, {"i", impressions}},
                           Json{{"k", "77_2"}, {"d", 6}, {"i", "{}"}}}}}
                        .dump());
  http->Answer(200, AnswerWithSettings(""));
  http->Answer(413, "Payload Too Large");  // the large record, alone
  http->Answer(200, kOk);                  // the one behind it
  http->Answer(200, kOk);                  // its confirmation
  StartClient();
  ZelTqControllerBase::SetIsInitialized(true);
  Run(1);
  // A refusal of the large record must not block the queue: the record behind it goes within the
  // same second, without waiting for the retry.
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Records(Sessions()[0]).size(), 1u);
  EXPECT_EQ(Records(Sessions()[1])[0].at("k"), "77_2");
  const Json stored =
      Json::parse(Store().GetString("tqSentImpressionData")).at("impressionDataList");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at("k"), "77_1") << "kept";
  EXPECT_EQ(Store().GetString("tqUpdatedSessionDataKeys"), "");

  http->Answer(413, "Payload Too Large");
  Run(10);
  ASSERT_EQ(Sessions().size(), 3u) << "tried again after the backed-off wait";
  // The second refusal doubles the wait to 20 s, so 15 s later nothing more may have been sent.
  Run(15);
  EXPECT_EQ(Sessions().size(), 3u) << "and then after 20 s, not 10";
}

class StoredSessionTexts : public SessionReporter,
                           public ::testing::WithParamInterface<std::string> {};

// The damaged text stands in both JSON stores, while the duration and the waiting key are sound.
// Reading the first two must not cost the others.
TEST_P(StoredSessionTexts, AreLoggedAndDroppedWithNothingElseLost) {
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
  // The comma belongs to the check: the old key comes first and the key of the new record follows
  // it.
  EXPECT_EQ(Confirmations()[0].form.FieldValue("keys").rfind("77_1,", 0), 0u);
}

// The texts fail at different depths: broken JSON, JSON of the wrong shape, fields of the wrong
// type, numbers beyond a 32-bit int, and bytes that are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Damaged, StoredSessionTexts,
    ::testing::Values("", "{", "[]", "null", R"({"impressionDataList":5})",
                      R"({"impressionDataList":[{"k":1}]})",
                      R"({"impressionDataList":[{"d":"x"}]})",
                      R"({"impressionDataList":[{"d":99999999999,"c":99999999999}]})", R"({"x":1})",
                      "\xff\xfe"));

}  // namespace
}  // namespace makiru::backend_test
