/*
 * Drives the live tuner inside a whole client on a simulated engine. A scripted handshake answer
 * starts the client, frames are advanced at a chosen rate, and the checks read the levels applied,
 * the completion events, the saved values, the log lines and the performance requests. The fixture
 * tests first follow the choice made at start, where a stored level comes before the server's and
 * a quick tune comes last; the later ones call the tuner's methods directly. Two plain tests check
 * the level formula and the step decision without a client.
 */
#include "backend/ZelTqLiveTune.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "BackendFixture.h"

namespace makiru::backend_test {
namespace {

// A handshake answer whose game settings carry "liveTuneEnabled"; `extra` starts with a comma.
std::string TuneAnswer(bool liveTuneEnabled, const std::string& extra = "") {
  // The game settings are JSON text inside a JSON string, hence the escaped quotes. `extra` lands
  // after that string has closed, so its members become siblings of "gameSettings" and not part of
  // it: with true and `,"qualitySetting":3` the answer ends in `true}","qualitySetting":3}`.
  return std::string(
             R"({"ServerReturnCode":0,"playerId":77,"gameSettings":"{\"liveTuneEnabled\":)") +
         (liveTuneEnabled ? "true" : "false") + R"(}")" + extra + "}";
}

class ZelTqLiveTuneTest : public BackendFixture {
 protected:
  // 300 differs from the 60 that the tuner sets, so a later reading of the target tells whether
  // the tuner has touched it.
  ZelTqLiveTuneTest() { engine.SetTargetFrameRate(300); }

  // Starts the client with the given handshake answer and follows the tuner's events.
  void StartWith(const std::string& answer) {
    // The answer has to be queued before the client starts, because the handshake takes it. The
    // handlers are added before RunAt advances any frames, so levels applied during those frames
    // are recorded.
    http->Answer(200, answer);
    StartClient();
    ZelTqLiveTune& tuner = *ZelTq::LiveTune();
    _subscriptions +=
        tuner.QualitySettingsApplied.Add([this](int level) { applied.push_back(level); });
    _subscriptions += tuner.TuningCompleted.Add([this](int level, int fps, LiveTuneSource source) {
      completed.emplace_back(level, fps, source);
    });
  }
  // Runs frames at the given frame rate.
  void RunAt(double fps, double seconds) { engine.Advance(seconds, 1.0 / fps); }

  // Fetched anew on each call, because some tests reset ZelTq and start another client within one
  // test.
  ZelTqLiveTune& Tuner() { return *ZelTq::LiveTune(); }
  // Returns pointers to the recorded requests, not copies, so read the result before running more
  // frames.
  std::vector<const HttpRequest*> PerformanceReports() const {
    std::vector<const HttpRequest*> found;
    for (const HttpRequest& request : http->Sent())
      if (request.url == std::string(kBaseUrl) + "/performance") found.push_back(&request);
    return found;
  }
  // Debug output is expected on the warning channel behind two prefixes; `text` starts after both.
  bool DebugLogged(const std::string& text) const {
    return Logged(ConsoleChannel::Warning, "[DEBUG] [ZelTqLiveTune] : " + text);
  }

  std::vector<int> applied;
  std::vector<std::tuple<int, int, LiveTuneSource>> completed;

 private:
  // Declared after the vectors and so destroyed before them: the handlers capture `this` and write
  // to those vectors.
  ScopedConnections _subscriptions;
};

// Three sources compete here: 7 in the store, 3 from the server, and frames at 10 FPS, for which a
// quick tune would work out round(10 * 9 / 60 + 1) = round(2.5) = 2. Only the stored level may
// show up in `applied`.
TEST_F(ZelTqLiveTuneTest, AStoredLevelIsAppliedAtOnceAndEndsTuning) {
  engine.Store().SetInt("qualitySetting", 7);
  StartWith(TuneAnswer(true, R"(,"qualitySetting":3)"));
  RunAt(10, 5);

  EXPECT_EQ(applied, std::vector<int>{7}) << "the stored level wins over the server's";
  EXPECT_TRUE(Tuner().IsTuningCompleted());
  EXPECT_EQ(Tuner().QualitySettingInForce(), 7);
  // Nonzero dimensions show that the tuner did start; one that stays idle leaves them at 0.
  EXPECT_EQ(Tuner().InitialWidth(), 1125);
  EXPECT_EQ(Tuner().InitialHeight(), 2436);
  EXPECT_TRUE(DebugLogged("Local Config will be applied. QualitySetting: 7"));
  EXPECT_FALSE(AnyLineHolds("QuickTune is started")) << "nothing is measured";
  // A stored level marks tuning as completed but raises no TuningCompleted event and sends no
  // report, since nothing was found out in this run.
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(PerformanceReports().empty());
  EXPECT_EQ(engine.TargetFrameRate(), 60);
  EXPECT_EQ(engine.VSyncCount(), 0);
}

TEST_F(ZelTqLiveTuneTest, ARemoteLevelIsAppliedWithoutStoringIt) {
  // The level may arrive as a JSON number or as digits in a string, and both have to give 4.
  for (const char* level : {"4", "\"4\""}) {
    SCOPED_TRACE(level);
    StartWith(TuneAnswer(true, std::string(R"(,"qualitySetting":)") + level));
    RunAt(10, 5);
    EXPECT_EQ(applied, std::vector<int>{4});
    // The server's level is in force but not final. With no stored key, a later start has no local
    // level that would win over a new one from the server.
    EXPECT_FALSE(Tuner().IsTuningCompleted());
    EXPECT_FALSE(engine.Store().HasKey("qualitySetting"));
    EXPECT_TRUE(DebugLogged("Received QualitySetting from Server. QualitySetting: 4"));
    EXPECT_FALSE(AnyLineHolds("QuickTune is started"));
    EXPECT_TRUE(PerformanceReports().empty());
    EXPECT_EQ(engine.TargetFrameRate(), 60);
    // The next round starts from a client that has never run.
    ZelTq::Reset();
    InternetConnectionController::Reset();
    // The fixture lives through both rounds, so a 4 left from the first would make the second
    // compare {4, 4} with {4}.
    applied.clear();
  }
}

// A level that cannot be read is logged as an error and then treated like a missing one, so the
// tuner goes on to measure for itself.
TEST_F(ZelTqLiveTuneTest, AMalformedRemoteLevelLeadsToAQuickTune) {
  StartWith(TuneAnswer(true, R"(,"qualitySetting":"four")"));
  RunAt(30, 5);

  EXPECT_TRUE(
      Logged(ConsoleChannel::Error, "[ZelTqLiveTune] : Server returned MALFORMED QualitySetting"));
  EXPECT_TRUE(DebugLogged("QuickTune is started. Taking sample"));
  // 30 FPS against 60: round(30 * 9 / 60 + 1) = round(5.5) = 6.
  EXPECT_TRUE(DebugLogged("QuickTune is finished. Average FPS: 30, QualitySetting: 6"));
  EXPECT_EQ(applied, std::vector<int>{6});
  EXPECT_EQ(engine.TargetFrameRate(), 60);
  EXPECT_EQ(engine.VSyncCount(), 0);
  EXPECT_FALSE(Tuner().IsTuningCompleted()) << "a quick tune applies a level, it fixes none";
  EXPECT_FALSE(engine.Store().HasKey("qualitySetting"));
  EXPECT_TRUE(PerformanceReports().empty());
}

TEST_F(ZelTqLiveTuneTest, AQuickTuneThatMeasuresEnoughAppliesNothing) {
  StartWith(TuneAnswer(true));
  // 50 of 60 FPS counts as enough while the 30 of the test above does not. The formula would give
  // 8 for 50, but a level is applied only when the measure falls short, so none comes into force.
  RunAt(50, 5);

  EXPECT_TRUE(DebugLogged("Server did NOT return any QualitySetting"));
  EXPECT_TRUE(DebugLogged("Average FPS: 50, No need to QuickTune!"));
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Tuner().QualitySettingInForce(), std::nullopt);
  EXPECT_EQ(engine.TargetFrameRate(), 300) << "the frame rate stays as the game set it";
  EXPECT_FALSE(engine.Store().HasKey("qualitySetting"));
}

TEST_F(ZelTqLiveTuneTest, TheTunerStaysIdleWhenEitherSwitchIsOff) {
  struct Case {
    const char* name;
    bool gameSetting;
    // nullopt leaves the key out of the store, so that the game setting alone decides; 0 is a
    // stored "off".
    std::optional<int> deviceSwitch;
  };
  for (const Case& c : {Case{"game setting off", false, std::nullopt},
                        Case{"device switch off", true, 0}, Case{"both off", false, 0}}) {
    SCOPED_TRACE(c.name);
    // Stored before the client starts, because the tuner caches the switch once it has read it.
    if (c.deviceSwitch) engine.Store().SetInt("LiveTuneEnabled", *c.deviceSwitch);
    // The server's level 4 and the low frame rate would each make a running tuner apply something,
    // so an empty `applied` means that it really stayed idle.
    StartWith(TuneAnswer(c.gameSetting, R"(,"qualitySetting":4)"));
    RunAt(10, 5);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(Tuner().IsLiveTuneEnabled());
    EXPECT_EQ(Tuner().InitialWidth(), 0) << "the tuner never started";
    EXPECT_FALSE(AnyLineHolds("QuickTune"));
    ZelTq::Reset();
    InternetConnectionController::Reset();
    // The engine's store outlives ZelTq::Reset, so without this the 0 would still be there for the
    // next round.
    engine.Store().DeleteKey("LiveTuneEnabled");
  }
}

TEST_F(ZelTqLiveTuneTest, TheDeviceSwitchIsStoredAndReadOnce) {
  StartWith(TuneAnswer(true, R"(,"qualitySetting":4)"));
  RunAt(10, 2);
  EXPECT_TRUE(Tuner().IsLiveTuneEnabled());
  EXPECT_FALSE(engine.Store().HasKey("LiveTuneEnabled")) << "reading writes nothing";
  Tuner().SetIsLiveTuneEnabled(false);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(engine.Store().GetInt("LiveTuneEnabled", -1), 0);
  EXPECT_FALSE(Tuner().IsLiveTuneEnabled());
  // Written past the tuner, straight to the store. The setter updates both the store and the
  // cached value; a direct write reaches only the store.
  engine.Store().SetInt("LiveTuneEnabled", 1);
  EXPECT_FALSE(Tuner().IsLiveTuneEnabled()) << "the switch is cached";
  Tuner().SetIsLiveTuneEnabled(true);
  EXPECT_EQ(engine.Store().GetInt("LiveTuneEnabled", -1), 1);
  EXPECT_TRUE(Tuner().IsLiveTuneEnabled());
}

TEST(ZelTqLiveTuneLevels, CalculateQualitySettingRoundsHalvesToEvenWithinOneToTen) {
  struct Case {
    float fps;
    int target;
    int level;
  };
  // The level is fps * 9 / target + 1, rounded and then clamped. 50 against 60 gives 8.5 and so 8,
  // where rounding halves up would give 9; 30 gives 5.5 and so 6. 200 gives 31 and is cut to 10,
  // while -30 gives -3.5 and is raised to 1.
  for (const Case& c :
       {Case{45, 60, 8}, Case{30, 60, 6}, Case{6, 60, 2}, Case{0, 60, 1}, Case{50, 60, 8},
        Case{60, 60, 10}, Case{200, 60, 10}, Case{10, 30, 4}, Case{-30, 60, 1}})
    EXPECT_EQ(ZelTqLiveTune::CalculateQualitySetting(c.fps, c.target), c.level)
        << c.fps << " FPS against " << c.target;
}

// The measures are floats: where a difference is not exact in a float it lands on the other
// side of a threshold than the same sum worked out in double would (noted per row).
TEST(ZelTqLiveTuneSteps, ApplyResultDecidesOnTheFloatMeasuresAtEveryThreshold) {
  using Step = ZelTqLiveTune::TuneStep;
  struct Row {
    float last;
    float previous;
    int target;
    Step step;
  };
  // Many rows pair a value on a threshold with one just beside it. A fall is measured as (last -
  // previous) / target: 40 after 42.99 is about -0.0498 and counts as no change, and 40 after
  // 51.99 is about -0.1998 and is still only a little bad. The row 21 after 27 against 30 repeats
  // the -0.2 step with another target, which shows that the change is taken relative to the
  // target.
  const std::vector<Row> rows{
      // 18 / 60 is 0.3 in double, just above it as a float.
      {58, 40, 60, Step::TooBigDifference},
      {57.9f, 40, 60, Step::TargetReached},
      {29, 20, 30, Step::TooBigDifference},
      {58, -1, 60, Step::TargetReached},  // no snapshot before
      // 54 / 60 is 0.9 as a float too: not above it.
      {54, 30, 60, Step::GotBetter},
      {54.01f, 30, 60, Step::TargetReached},
      // -3 / 60 is -0.05 in double (not below it), just below it as a float.
      {40, 43, 60, Step::GoneALittleBad},
      {40, 42.99f, 60, Step::NothingChanged},
      // -12 / 60 is -0.2 in double (not below it), just below it as a float.
      {40, 52, 60, Step::GoneTooBad},
      {40, 51.99f, 60, Step::GoneALittleBad},
      {21, 27, 30, Step::GoneTooBad},
      {43.5f, 40, 60, Step::GotBetter},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ZelTqLiveTune::ChooseStep(row.last, row.previous, row.target), row.step)
        << row.last << " after " << row.previous << " against " << row.target;
}

TEST_F(ZelTqLiveTuneTest, SetQualitySettingClampsAndReappliesTheLevelInForce) {
  // With live tuning off the tuner applies nothing by itself, so `applied` holds only what the
  // direct calls below cause.
  StartWith(TuneAnswer(false));
  RunAt(10, 1);
  Tuner().SetQualitySetting(12);
  EXPECT_EQ(applied, std::vector<int>{10}) << "12 is 10, the level in force, raised again";
  Tuner().SetQualitySetting(-3);
  Tuner().SetQualitySetting(0);
  EXPECT_EQ(applied, (std::vector<int>{10, 1, 1}));
  EXPECT_EQ(Tuner().QualitySettingInForce(), 1);
  // The level 1 is set twice, yet tuning does not end: without recorded samples, coming back to a
  // level is no loop.
  EXPECT_TRUE(completed.empty());
}

TEST_F(ZelTqLiveTuneTest, ComingBackToAMeasuredLevelEndsOnTheBestSampleStoresAndReportsIt) {
  device->model = "Pixel 7";
  device->operatingSystem = "Android OS 14";
  StartWith(TuneAnswer(false));
  RunAt(10, 1);
  // Queued ahead of the last SetQualitySetting, which ends the tuning and thereby causes the
  // report.
  http->Answer(200, R"({"ServerReturnCode":0})");
  // Samples are kept per level: 10 has 30 FPS, 6 and 3 both have 52.5, and the later 99 for 6 is
  // refused. Asking for 10 again meets a level with a sample, so the tuner settles on 6 in its
  // place; 10 never appears in `applied`.
  Tuner().RecordSample(10, 30);
  Tuner().SetQualitySetting(6);
  Tuner().RecordSample(6, 52.5f);
  Tuner().SetQualitySetting(3);
  Tuner().RecordSample(3, 52.5f);
  Tuner().RecordSample(6, 99);
  EXPECT_TRUE(Logged(ConsoleChannel::Warning, "[ZelTqLiveTune] : Sample is ALREADY recorded"));
  Tuner().SetQualitySetting(10);

  EXPECT_TRUE(DebugLogged("We are in a loop, choose best sample and continue"));
  EXPECT_TRUE(DebugLogged("## BEST SAMPLE: QualitySetting: 6, FPS: 52.5"))
      << "on equal averages the sample taken first stays; a second record changes nothing";
  EXPECT_EQ(applied, (std::vector<int>{6, 3, 6}));
  EXPECT_TRUE(Tuner().IsTuningCompleted());
  EXPECT_EQ(engine.Store().GetInt("qualitySetting", -1), 6);
  // The average of 52.5 becomes the whole number 52 in the frame rate, the event and the report.
  EXPECT_EQ(engine.TargetFrameRate(), 52);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], std::make_tuple(6, 52, LiveTuneSource::Runtime));

  RunAt(10, 1);
  const auto reports = PerformanceReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0]->chunkedTransfer);
  EXPECT_EQ(reports[0]->timeoutSeconds, 0);
  // Compared as a vector, so the order of the fields counts as well as their values. "initialFps"
  // is -1 because no frame rate was measured before the samples were handed in.
  const std::vector<HttpForm::Field> expected{
      {"clientApiVersion", "1.2"},
      {"secretKey", kSecret},
      {"gameId", "42"},
      {"deviceModel", "Pixel 7"},
      {"deviceOs", "Android OS 14"},
      {"qualitySetting", "6"},
      {"initialFps", "-1"},
      {"finalFps", "52"},
  };
  EXPECT_EQ(reports[0]->form.Fields(), expected);
  EXPECT_TRUE(Logged(ConsoleChannel::Info, "[ZelTqLiveTune] : Performance report is sent!"));
}

TEST_F(ZelTqLiveTuneTest, ARejectedReportIsLoggedAndNotRetried) {
  StartWith(TuneAnswer(false));
  RunAt(10, 1);
  http->Answer(500, "overloaded");
  // Fixes the level without any samples: it is stored and reported at once, and the store does not
  // depend on how the report fares.
  Tuner().SetFinalQualitySetting(5);
  // 30 seconds leave room for a resend to show up, and the count below proves there is none.
  RunAt(10, 30);
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelTqLiveTune] : Performance report REJECTED! responseCode: 500 "
                     "errorCode: overloaded"));
  EXPECT_EQ(PerformanceReports().size(), 1u);
  EXPECT_EQ(engine.Store().GetInt("qualitySetting", -1), 5) << "the stored level stays";
}

TEST_F(ZelTqLiveTuneTest, AReportBeforeTheHandshakeIsRefused) {
  // Creates the client without initializing it. The temporary is gone at the end of this
  // statement, yet ZelTq::LiveTune() still works, as it is reached through the class and not
  // through this object.
  ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
  ZelTq::LiveTune()->ReportPerformance(5, 30, 58);
  RunAt(10, 1);
  EXPECT_TRUE(Logged(ConsoleChannel::Error, "[ZelTqLiveTune] : ZelTq is NOT Initialized yet!"));
  EXPECT_TRUE(http->Sent().empty());
}

TEST_F(ZelTqLiveTuneTest, SnapshotsOnAWeakDeviceLowerTheTargetAndTheLevel) {
  // The quick tune at 18 FPS applies round(18 * 9 / 60 + 1) = 4.
  StartWith(TuneAnswer(true));
  RunAt(18, 4);
  ASSERT_EQ(applied, std::vector<int>{4});

  // Applying without a finished measure only logs; neither the level nor the target changes.
  Tuner().ApplyResult();
  EXPECT_TRUE(DebugLogged("No Snapshot to Apply"));
  // A snapshot needs frames to measure, so its average is there only after the run below. Until
  // ApplyResult uses that result, a second snapshot is refused, which keeps the first from being
  // overwritten.
  Tuner().TakeSnapshot(1);
  RunAt(18, 2);
  EXPECT_TRUE(DebugLogged("## Average FPS: 18"));
  Tuner().TakeSnapshot(1);
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[ZelTqLiveTune] : There is unapplied results. Snapshot will NOT be taken"));

  Tuner().ApplyResult();
  // 18 FPS is weak: the target drops to 30 before the ratios are made; the level that the
  // measure calls for (6 at 30) is not lower, so the tuner tries one level down.
  EXPECT_TRUE(DebugLogged("Got better"));
  EXPECT_EQ(applied, (std::vector<int>{4, 3}));
  EXPECT_EQ(engine.TargetFrameRate(), 30);

  // At 3 nothing changes: the tuner stays there and reports.
  http->Answer(200, R"({"ServerReturnCode":0})");
  // The second snapshot measures 18 after 18, a change of 0, so level 3 becomes final, is stored
  // and is reported with 18 FPS.
  Tuner().TakeSnapshot(1);
  RunAt(18, 2);
  Tuner().ApplyResult();
  EXPECT_TRUE(DebugLogged("Nothing changed on last try, stay! targetFrameRate:18"));
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], std::make_tuple(3, 18, LiveTuneSource::Runtime));
  EXPECT_EQ(engine.Store().GetInt("qualitySetting", -1), 3);
  RunAt(18, 1);
  const auto reports = PerformanceReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]->form.FieldValue("initialFps"), "18");
  EXPECT_EQ(reports[0]->form.FieldValue("finalFps"), "18");
  // Once a level is final, a further snapshot is turned down with a log line.
  Tuner().TakeSnapshot(1);
  EXPECT_TRUE(DebugLogged("Tuning is already completed"));
}

}  // namespace
}  // namespace makiru::backend_test
