/*
 * Runs the experiment commands in process through RunTracker and checks their exit status,
 * messages and JSON, along with what they leave in the store. Commands open the test's database
 * file by path, while the fixture's own store object on the same file sets up data and reads back
 * the effects. The report tests fill experiment 3 of game 5 directly through store calls, so group
 * sizes and return days are exact. One of them prints the report by command; the other calls
 * ExperimentReport itself to choose the time it is made for.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../TempStore.h"
#include "tracker/CommandLine.h"
#include "tracker/experiments/ExperimentReport.h"

namespace makiru::tracker_test {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kStartMs = 1'700'000'000'000;  // in 2023, long before any run

// In these tests status 0 means done, 1 that well-formed arguments were refused because of what
// the store holds, and 2 that the arguments themselves were wrong.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Game 5 is added before every test body, so a command refused here is not refused for want of a
// game.
class ExperimentCommandLineTest : public TempStoreTest {
 protected:
  ExperimentCommandLineTest() { store->AddGame(5, tracker::SecretDigest::Make("k&y")); }

  // The command line with FILE replaced by the test's store.
  Outcome Tracker(std::vector<std::string> args) {
    // Only an argument that is exactly FILE is replaced, not one that merely contains it. The
    // vector is taken by value, so the caller's list keeps the placeholder.
    for (std::string& arg : args) {
      if (arg == "FILE") arg = path;
    }
    // Separate streams keep messages out of the JSON, so a test can parse out whole and search err
    // for a refusal.
    std::ostringstream out, err;
    const int status = tracker::RunTracker(args, out, err);
    return {status, out.str(), err.str()};
  }
};

TEST_F(ExperimentCommandLineTest, WrongExperimentsAreRefusedWithStatus2) {
  const std::vector<std::string> start = {"experiment", "start", "--db", "FILE", "--game", "5"};
  // The message is a piece of the expected error text, not all of it. The bare "--groups: " cases
  // check only that the flag is named; the parser's own wording is tested in GroupsTest.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--id", "0", "--groups", "a:1,b:1"}, "--id needs an experiment id from 1 to 2147483647"},
      {{"--id", "2147483648", "--groups", "a:1,b:1"}, "--id needs an experiment id"},
      {{"--id", "x", "--groups", "a:1,b:1"}, "--id needs a whole number"},
      {{"--id", "1", "--groups", "a:1"}, "--groups: "},
      {{"--id", "1", "--groups", "a:1,a:2"}, "--groups: "},
      {{"--id", "1", "--groups", "a:1,b:0"}, "--groups: "},
      {{"--id", "1"}, "--groups is required"},
      {{"--id", "1", "--groups", "a:1,b:1", "--settings", "c={}"},
       "--settings names the group \"c\", which --groups does not"},
      {{"--id", "1", "--groups", "a:1,b:1", "--settings", "b"}, "--settings needs GROUP=JSON"},
      {{"--id", "1", "--groups", "a:1,b:1", "--settings", "b=[1]"}, "--settings of \"b\": "},
      {{"--id", "1", "--groups", "a:1,b:1", "--settings", "b={x"}, "--settings of \"b\": "},
      {{"--id", "1", "--groups", "a:1,b:1", "--settings", "b={}", "--settings", "b={}"},
       "--settings gives the group \"b\" twice"},
  };
  for (const auto& one : cases) {
    // A fresh copy of the common arguments for each case, so flags from one case never reach the
    // next.
    std::vector<std::string> args = start;
    args.insert(args.end(), one.args.begin(), one.args.end());
    Outcome outcome = Tracker(args);
    EXPECT_EQ(outcome.status, 2) << one.message;
    EXPECT_NE(outcome.err.find(one.message), std::string::npos) << outcome.err;
  }
  // Read through the fixture's store after all the refusals: a wrong argument must be caught
  // before anything is written.
  EXPECT_TRUE(store->Experiments(5).empty());
}

TEST_F(ExperimentCommandLineTest, StartListStopAndTheStoresRefusals) {
  Outcome started =
      Tracker({"experiment", "start", "--db", "FILE", "--game", "5", "--id", "4", "--groups",
               "control:2,faster:1", "--settings", R"(faster={"speed": 2})", "--new-players-only"});
  ASSERT_EQ(started.status, 0) << started.err;
  // Id 5 has not been used and the groups are valid, so the running experiment 4 is the only
  // reason left to refuse. That gives status 1 rather than 2.
  Outcome again = Tracker(
      {"experiment", "start", "--db", "FILE", "--game", "5", "--id", "5", "--groups", "a:1,b:1"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("experiment 4 of game 5 is running"), std::string::npos) << again.err;

  Outcome listed = Tracker({"experiment", "list", "--db", "FILE", "--game", "5"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  Json list = Json::parse(listed.out);
  // One entry shows that the refused start of experiment 5 left nothing behind.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], 4);
  EXPECT_EQ(list[0]["running"], true);
  EXPECT_EQ(list[0]["new_players_only"], true);
  // The list numbers groups from 1, while stored assignments count them from 0. Settings appear as
  // a JSON object here, although the store keeps them as text.
  EXPECT_EQ(list[0]["groups"][0], Json::parse(R"({"name":"control","group":1,"weight":2.0,
                                                   "settings":{}})"));
  EXPECT_EQ(list[0]["groups"][1]["settings"], Json::parse(R"({"speed":2})"));

  EXPECT_EQ(Tracker({"experiment", "stop", "--db", "FILE", "--game", "5", "--id", "4"}).status, 0);
  // The same stop again has valid arguments but no running experiment to end, so it is refused
  // with status 1.
  Outcome twice = Tracker({"experiment", "stop", "--db", "FILE", "--game", "5", "--id", "4"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("is not running"), std::string::npos) << twice.err;
  EXPECT_FALSE(store->RunningExperiment(5));

  // The start and the stop are in the settings history, by the command line, when they ran.
  auto versions = store->SettingsVersions(5);
  // Versions come newest first: index 0 is the stop and index 1 the start. The refused start and
  // the refused second stop add none, which is why there are exactly two.
  ASSERT_EQ(versions.size(), 2u);
  const auto experiment = store->Experiments(5).at(0);
  EXPECT_EQ(versions[1].changedBy, "command line");
  EXPECT_EQ(versions[1].changedMs, experiment.startedMs);
  ASSERT_TRUE(versions[1].experiment);
  EXPECT_EQ(Json::parse(*versions[1].experiment)["id"], 4);
  EXPECT_EQ(versions[0].changedBy, "command line");
  EXPECT_EQ(versions[0].changedMs, experiment.stoppedMs);
  // A version records the experiment running once the change is made, so the one made by the stop
  // has none.
  EXPECT_FALSE(versions[0].experiment);
}

// Players of two groups assigned on one day, some of them back the next day.
class ExperimentReportTest : public ExperimentCommandLineTest {
 protected:
  // Experiment 3 of game 5, open to all players, starting at kStartMs. The weights given here are
  // what the report later holds the group sizes against.
  void Start(std::vector<tracker::ExperimentGroup> groups) {
    store->StartExperiment({5, 3, std::move(groups), false, kStartMs, std::nullopt}, "test");
  }
  // A player of the group, with a handshake on each of the days after the start given.
  void AddPlayer(int number, std::int64_t group, std::vector<int> daysBack, bool firstLevel) {
    // The device id is built from the number, so two players of one test need different numbers,
    // or the second call would find the first player again.
    tracker::DeviceFacts facts;
    facts.deviceId = "device-" + std::to_string(number);
    std::int64_t player = store->FindOrCreatePlayer(5, facts, kStartMs);
    // The assignment is written directly, with the group counted from 0, so the test decides the
    // group instead of the draw made at a handshake.
    store->AddAssignment(5, 3, player, group, kStartMs);
    for (int day : daysBack) store->FindOrCreatePlayer(5, facts, kStartMs + day * tracker::kDayMs);
    if (firstLevel) store->AddProgress(player, std::nullopt, {{"L001", 1, 1, 40}}, kStartMs);
  }
};

TEST_F(ExperimentReportTest, ASmallExperimentShowsItsGroupsAndNoVerdict) {
  // Weights 1, 1 and 2 meet 1, 1 and 2 players below, an exact match, so the sample ratio check
  // has nothing to warn about.
  Start({{"control", 1, "{}"}, {"faster", 1, "{}"}, {"slower", 2, "{}"}});
  AddPlayer(1, 0, {1}, true);
  AddPlayer(2, 1, {}, false);
  AddPlayer(3, 2, {1, 7}, true);
  AddPlayer(4, 2, {}, false);
  Outcome printed = Tracker({"experiment", "report", "--db", "FILE", "--game", "5", "--id", "3"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  Json report = Json::parse(printed.out);
  ASSERT_EQ(report["groups"].size(), 3u);
  const std::vector<std::pair<const char*, int>> expected = {
      {"control", 1}, {"faster", 1}, {"slower", 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Json& group = report["groups"][i];
    EXPECT_EQ(group["name"], expected[i].first);
    EXPECT_EQ(group["group"], i + 1);
    EXPECT_EQ(group["players"], expected[i].second);
  }
  // The report is printed now, long after the start: both days have come for everyone.
  EXPECT_EQ(report["groups"][2]["day1_retention"]["share"], 0.5);
  // Of the two players in "slower", one came back on days 1 and 7 and the other never did: the day
  // 1 share is 1/2 and the day 7 count is 1.
  EXPECT_EQ(report["groups"][2]["day7_retention"]["yes"], 1);
  EXPECT_EQ(report["groups"][0]["first_level"]["share"], 1.0);
  EXPECT_GT(report["sample_ratio_p"].get<double>(), 0.001);
  EXPECT_EQ(report["sample_ratio_warning"], false);
  for (const char* metric : {"day1_retention", "day7_retention", "first_level"}) {
    // Three groups give two comparisons, since the first group is the control the others are
    // measured against. With so few players the verdict is null, but the interval key is still
    // present.
    ASSERT_EQ(report["comparisons"][metric].size(), 2u) << metric;
    EXPECT_TRUE(report["comparisons"][metric][0]["verdict"].is_null()) << metric;
    EXPECT_TRUE(report["comparisons"][metric][1].contains("interval")) << metric;
  }
  Outcome missing = Tracker({"experiment", "report", "--db", "FILE", "--game", "5", "--id", "9"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("game 5 has no experiment 9"), std::string::npos);
}

TEST_F(ExperimentReportTest, EnoughPlayersGiveAVerdictAndASkewedSplitAWarning) {
  Start({{"control", 1, "{}"}, {"returning", 1, "{}"}});
  // 40 control players of whom 8 come back on day 1; 120 of the other group, 90 of whom do.
  for (int i = 0; i < 40; ++i)
    AddPlayer(i, 0, i < 8 ? std::vector<int>{1} : std::vector<int>{}, false);
  for (int i = 40; i < 160; ++i)
    AddPlayer(i, 1, i < 130 ? std::vector<int>{1} : std::vector<int>{}, false);
  // Two days after the start: day 1 has come, day 7 has not.
  Json report =
      tracker::experiments::ExperimentReport(*store, 5, 3, kStartMs + 2 * tracker::kDayMs);
  const Json& day1 = report["comparisons"]["day1_retention"][0];
  EXPECT_EQ(day1["verdict"], "higher") << day1.dump();
  // Shares are 90/120 = 0.75 and 8/40 = 0.2, so the difference is 0.55. The lower end of the
  // interval must lie between 0 and that.
  EXPECT_NEAR(day1["difference"].get<double>(), 0.75 - 0.2, 1e-12);
  EXPECT_LT(day1["interval"][0].get<double>(), 0.55);
  EXPECT_GT(day1["interval"][0].get<double>(), 0);
  EXPECT_LT(day1["holm_p_value"].get<double>(), 0.05);
  EXPECT_TRUE(report["comparisons"]["day7_retention"][0]["verdict"].is_null())
      << "day 7 has come for nobody";
  // A player counts towards day 7 only once that day has come, so the count is 0 here rather than
  // 40 players who failed to return.
  EXPECT_EQ(report["groups"][0]["day7_retention"]["players"], 0);
  // Nobody in either group has progress on the first level. Two equal shares of 0 still get a
  // verdict, because the groups are large enough.
  EXPECT_EQ(report["comparisons"]["first_level"][0]["verdict"], "no difference");
  // Even weights would put 80 of the 160 players in each group, so both are 40 away from it.
  EXPECT_EQ(report["sample_ratio_warning"], true) << "40 against 120 for even weights";
  EXPECT_LT(report["sample_ratio_p"].get<double>(), 0.001);
}

}  // namespace
}  // namespace makiru::tracker_test
