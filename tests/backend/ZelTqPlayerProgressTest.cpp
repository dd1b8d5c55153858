/*
 * Checks how the tracker turns started and stopped steps into upload batches. A test starts a
 * step, lets time pass with Run, stops it, and then compares the JSON of the uploads and the keys
 * left in the store. Answers queued on http are used up in order, so they must be queued before
 * the Run in which their request goes out. Tests that set tqProgressGameStart beforehand keep the
 * GameStart record out of their batches, which lets them compare whole arrays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportsFixture.h"

namespace makiru::backend_test {
namespace {

class PlayerProgressTracker : public ReportsFixture {
 protected:
  ZelTqPlayerProgress& Tracker() { return ZelTq::PlayerProgress(); }

  std::vector<HttpRequest> Uploads() const { return SentTo("/updatePlayerProgress"); }
  static Json Progress(const HttpRequest& upload) {
    return Json::parse(upload.form.FieldValue("progress"));
  }
  static Json Step(const std::string& name, int count, int duration, int status) {
    return Json{
        {"stepName", name}, {"stepCount", count}, {"stepDuration", duration}, {"status", status}};
  }
};

TEST_F(PlayerProgressTracker, FirstLaunchMeasuresGameStartUntilTheFirstLevelStarts) {
  StartOnline();
  // These four seconds before the first StartProgress become the stepDuration of GameStart.
  // Starting a level ends that step, so no StopProgress is needed, and L001, still running, is not
  // in the batch.
  Run(4);
  http->Answer(200, kOk);
  Tracker().StartProgress();
  Run(1);

  EXPECT_TRUE(Store().GetBool("tqProgressGameStart"));
  ASSERT_EQ(Uploads().size(), 1u);
  const HttpRequest upload = Uploads()[0];
  EXPECT_EQ(Progress(upload), Json::array({Step("GameStart", 1, 4, 1)}));
  EXPECT_EQ(upload.timeoutSeconds, 30);
  EXPECT_FALSE(upload.chunkedTransfer);
  const auto& fields = upload.form.Fields();
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[3].first, "playerId");
  EXPECT_EQ(fields[3].second, "77");
  EXPECT_EQ(fields[4].first, "progress");
  EXPECT_EQ(fields[5].first, "uploadId") << "the batch's identity comes last";
  EXPECT_FALSE(Store().HasKey("tqPlayerProgress")) << "taken by the backend";
  EXPECT_TRUE(AnyLineHolds("Progress Started: L001"));
}

TEST_F(PlayerProgressTracker, TwoStopsOfOneLevelBeforeAnUploadMergeIntoOneRecord) {
  Store().SetBool("tqProgressGameStart", true);
  InternetConnectionController::Initialize();
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  Tracker().StartProgress("L001");
  Run(3);
  Tracker().StopProgress("L001", 1);
  Tracker().StartProgress("L001");
  Run(2);
  Tracker().StopProgress("L001", 1);
  Run(0.5);
  EXPECT_TRUE(AnyLineHolds("ZelTq is NOT Initialized yet!"));
  EXPECT_TRUE(Uploads().empty());

  http->Answer(200, AnswerWithSettings(kTrackProgress));
  // The first answer goes to the handshake and the second to the progress upload.
  http->Answer(200, kOk);
  ZelTq::ZelTqTrackerUrl = kBaseUrl;
  ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, kSecret));
  Run(1);

  ASSERT_EQ(Uploads().size(), 1u) << "one batch, however many deferred calls";
  EXPECT_FALSE(AnyLineHolds("Coroutine ALREADY exists!")) << "one send waited, not one per stop";
  // Stops with the same name and status share one record: the counts add up to 1 + 1 = 2 and the
  // durations to 3 + 2 = 5.
  EXPECT_EQ(Progress(Uploads()[0]), Json::array({Step("L001", 2, 5, 1)}));
  // Merging affects the record alone. The level still rises with each successful stop, from 1 to
  // 3, although both stops named L001.
  EXPECT_EQ(ZelTqPlayerProgress::ProgressLevel(), 3);
  EXPECT_EQ(Store().GetLong("tqStoppedProgressSteps"), 2);
  EXPECT_EQ(Store().GetLong("tqStoppedProgressSeconds"), 5);
}

struct UploadAnswer {
  long status;
  std::string body;
  bool resent;
};

class UploadAnswers : public PlayerProgressTracker,
                      public ::testing::WithParamInterface<UploadAnswer> {};

TEST_P(UploadAnswers, MinusOneOrNoAnswerIsResentUnchangedAfterTenSecondsAnotherCodeDrops) {
  const UploadAnswer& c = GetParam();
  Store().SetBool("tqProgressGameStart", true);
  StartOnline();
  if (c.status == 0)
    http->Fail("Could not connect to server");
  else
    http->Answer(c.status, c.body);
  http->Answer(200, kOk);
  Tracker().StartProgress();
  Run(1);
  Tracker().StopProgress(1);
  // Nine seconds after the stop is short of the ten-second wait, so there is one upload in every
  // case. The two seconds run further down pass that mark.
  Run(9);
  ASSERT_EQ(Uploads().size(), 1u);
  // A batch to be resent must stay in the store while it waits; a dropped one is already gone.
  EXPECT_EQ(Store().HasKey("tqPlayerProgress"), c.resent);
  Run(2);
  ASSERT_EQ(Uploads().size(), c.resent ? 2u : 1u);
  if (c.resent) {
    EXPECT_EQ(Uploads()[0].form.Fields(), Uploads()[1].form.Fields())
        << "the same batch, the same id";
  }
  Run(1);
  EXPECT_FALSE(Store().HasKey("tqPlayerProgress"));
  EXPECT_FALSE(Store().HasKey("tqProgressUploadId"));
  EXPECT_EQ(Store().GetLong("tqStoppedProgressSteps"), 1) << "resent or dropped, stopped once";
  EXPECT_EQ(Store().GetLong("tqStoppedProgressSeconds"), 1);
}

// The ServerReturnCode in the body decides, not the HTTP status: -1 is resent under both 500 and
// 200, and 5 is dropped under both 400 and 200. A body that is no JSON object is treated like no
// answer.
INSTANTIATE_TEST_SUITE_P(Answers, UploadAnswers,
                         ::testing::Values(UploadAnswer{500, R"({"ServerReturnCode":-1})", true},
                                           UploadAnswer{200, R"({"ServerReturnCode":-1})", true},
                                           UploadAnswer{0, "", true},          // no answer at all
                                           UploadAnswer{502, "<html>", true},  // no JSON object
                                           UploadAnswer{400, R"({"ServerReturnCode":5})", false},
                                           UploadAnswer{200, R"({"ServerReturnCode":5})", false}));

TEST_F(PlayerProgressTracker, AStepStoppedDuringAnUploadIsSentOneFixedStepAfterIt) {
  Store().SetBool("tqProgressGameStart", true);
  StartOnline();
  // The two-second delay keeps the first upload open from about 1 s to 3 s, so that B, stopped at
  // 2 s, falls inside it.
  http->Answer(200, kOk, 2.0);
  http->Answer(200, kOk);
  Tracker().StartProgress("A");
  Tracker().StartProgress("B");
  Run(1);
  Tracker().StopProgress("A", 1);
  Run(1);
  Tracker().StopProgress("B", 0);
  // A record's key is the step name followed by the status, so B stopped with 0 is B0.
  EXPECT_EQ(Store().GetString("tqWaitingPlayerProgress").find("\"B0\"") != std::string::npos, true)
      << "kept in the store while it waits";
  Run(1.5);

  ASSERT_EQ(Uploads().size(), 2u);
  EXPECT_EQ(Progress(Uploads()[0]), Json::array({Step("A", 1, 1, 1)}));
  // B ran from 0 to 2 s; the time it then waited for the first upload is not added.
  EXPECT_EQ(Progress(Uploads()[1]), Json::array({Step("B", 1, 2, 0)}));
  EXPECT_NE(Uploads()[0].form.FieldValue("uploadId"), Uploads()[1].form.FieldValue("uploadId"));
  EXPECT_TRUE(AnyLineHolds("Adding Waiting Progress: B0 to Finalized Dictionary"));
}

TEST_F(PlayerProgressTracker, StepsStoppedAfterALostAnswerFormTheNextBatchNotTheResend) {
  Store().SetBool("tqProgressGameStart", true);
  StartOnline();
  // With the answer lost, A's batch waits ten seconds for its resend. B is stopped at 3 s, inside
  // that wait, and must not slip into the batch, or the resend would carry different contents
  // under the old uploadId.
  http->Fail("Timeout was reached");
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  Tracker().StartProgress("A");
  Tracker().StartProgress("B");
  Tracker().StopProgress("A", 1);
  Run(3);
  Tracker().StopProgress("B", 1);
  Run(10);

  ASSERT_EQ(Uploads().size(), 3u);
  EXPECT_EQ(Uploads()[0].form.Fields(), Uploads()[1].form.Fields());
  EXPECT_EQ(Progress(Uploads()[2]), Json::array({Step("B", 1, 3, 1)}));
}

TEST_F(PlayerProgressTracker, LevelRulesAndMisuseAreReportedAndChangeNothing) {
  Store().SetBool("tqProgressGameStart", true);
  Store().SetInt("tqProgressLevel", 3);
  StartOnline();
  http->Answer(200, kOk);
  http->Answer(200, kOk);
  Tracker().StartProgress();
  // Status 2 raises the level from 3 to 4, yet the record is uploaded with status 0, as the first
  // comparison below shows.
  Tracker().StopProgress(2);
  EXPECT_EQ(ZelTqPlayerProgress::ProgressLevel(), 4) << "2 still counts as a level done";
  Run(1);
  Tracker().StartProgress();
  Tracker().StopProgress(0);
  EXPECT_EQ(ZelTqPlayerProgress::ProgressLevel(), 4);
  Run(1);
  ASSERT_EQ(Uploads().size(), 2u);
  EXPECT_EQ(Progress(Uploads()[0]), Json::array({Step("L003", 1, 0, 0)}));
  EXPECT_EQ(Progress(Uploads()[1]), Json::array({Step("L004", 1, 0, 0)}));

  Tracker().StartProgress(4);
  // 3 is outside the accepted statuses. The refused stop leaves L004 running, which is why
  // StartProgress(4) further down is reported as a duplicate.
  Tracker().StopProgress(3);
  EXPECT_TRUE(
      AnyLineHolds("Please send one of the following options as status parameter:\n"
                   "- 0: Player failed the level."));
  Tracker().StartProgress(0);
  EXPECT_TRUE(AnyLineHolds("Level can NOT be lower than 1!"));
  Tracker().PauseProgress("nothing");
  EXPECT_TRUE(
      AnyLineHolds("[GetNonFinalizedProgress]: Player progress with key nothing does "
                   "NOT exist!"));
  EXPECT_TRUE(AnyLineHolds("[PauseProgress]: Player progress with key nothing does NOT exist!"));
  Tracker().StartProgress(4);
  EXPECT_TRUE(AnyLineHolds("Same progress with key: L004is ALREADY being tracked!"));
  EXPECT_EQ(ZelTqPlayerProgress::LevelStepName(1000), "L1000");
}

TEST_F(PlayerProgressTracker, PauseAndFocusLossStopTheClockOfEveryRunningStep) {
  Store().SetBool("tqProgressGameStart", true);
  StartOnline();
  http->Answer(200, kOk);
  Tracker().StartProgress("A");
  Run(2);
  // The pause from 2 s to 7 s and the focus loss from 8 s to 13 s are left out, so 2 + 1 + 1 = 4
  // seconds remain.
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  Run(5);
  ZelTqControllerBase::PauseStateChanged.Raise(false);
  Run(1);
  ZelTqControllerBase::FocusStateChanged.Raise(false);
  Run(5);
  ZelTqControllerBase::FocusStateChanged.Raise(true);
  Run(1);
  Tracker().StopProgress("A", 1);
  Run(1);
  ASSERT_EQ(Uploads().size(), 1u);
  EXPECT_EQ(Progress(Uploads()[0]), Json::array({Step("A", 1, 4, 1)}));
}

TEST_F(PlayerProgressTracker, ARunningStepContinuesAfterARestartWhenPersistent) {
  Store().SetBool("tqProgressGameStart", true);
  InternetConnectionController::Initialize();
  ZelTq{ZelTqGameSettings("com.example.game", false, false, true)};
  Tracker().StartProgress("L001");
  Run(6);
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  const std::string stored = Store().GetString("tqNonFinalizedPlayerProgress");
  EXPECT_NE(stored.find(R"("stepDuration":6)"), std::string::npos) << stored;

  // The tracker of the next run on the same store (no handshake comes in this case, so nothing
  // it waits for outlives it).
  ZelTqPlayerProgress next(true);
  // Starting a restored step continues it instead of beginning at zero, so the stored duration
  // becomes 6 + 2 = 8.
  next.StartProgress("L001");
  Run(2);
  ZelTqControllerBase::PauseStateChanged.Raise(true);
  EXPECT_NE(Store().GetString("tqNonFinalizedPlayerProgress").find(R"("stepDuration":8)"),
            std::string::npos);
}

class StoredProgressTexts : public PlayerProgressTracker,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(StoredProgressTexts, AreLoggedAndReadAsEmptyWithNothingElseLost) {
  const std::string& text = GetParam();
  // The same damaged text goes under all three record keys, while the level and an unrelated key
  // hold good values that must come through unchanged.
  Store().SetString("tqPlayerProgress", text);
  Store().SetString("tqNonFinalizedPlayerProgress", text);
  Store().SetString("tqWaitingPlayerProgress", text);
  Store().SetInt("tqProgressLevel", 7);
  Store().SetString("tqSessionDuration", "unrelated");
  InternetConnectionController::Initialize();
  ZelTq{ZelTqGameSettings("com.example.game", false, false, true)};
  Run(1);
  EXPECT_TRUE(AnyLineHolds("cannot be read and is ignored"));
  EXPECT_EQ(ZelTqPlayerProgress::ProgressLevel(), 7);
  EXPECT_EQ(Store().GetString("tqSessionDuration"), "unrelated");
  Tracker().StartProgress("A");
  Tracker().StopProgress("A", 1);
  // Without a handshake the finished record stays in the store, so finding A1 there shows that the
  // tracker still writes after ignoring the damaged text.
  EXPECT_NE(Store().GetString("tqPlayerProgress").find(R"("A1")"), std::string::npos);
}

// Records are stored as two parallel lists, m_keys and m_values. Among the cases are JSON of the
// wrong shape, lists of unequal length, a key that is no string, and a stepCount that is text, too
// large for an integer or negative.
INSTANTIATE_TEST_SUITE_P(
    Damaged, StoredProgressTexts,
    ::testing::Values("", "{", "null", "[1,2]", R"({"m_keys":["A1"]})",
                      R"({"m_keys":["A1"],"m_values":[]})",
                      R"({"m_keys":[1],"m_values":[{"stepName":"A"}]})",
                      R"({"m_keys":["A1"],"m_values":[{"stepName":"A","stepCount":"x"}]})",
                      R"({"m_keys":["A1"],"m_values":[{"stepName":"A","stepCount":1e99}]})",
                      R"({"m_keys":["A1"],"m_values":[{"stepName":"A","stepCount":-4}]})",
                      "\xff\xfe garbage"));

}  // namespace
}  // namespace makiru::backend_test
