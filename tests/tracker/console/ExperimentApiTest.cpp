/*
 * Drives the console's experiment routes: listing, starting, stopping and reporting. A write goes
 * through Change with a session and that session's CSRF token, while a read through Get needs the
 * session alone. After a write the tests also look into the store itself, so a refusal is shown to
 * have left no experiment behind and an accepted start or stop to have been recorded with the
 * request's time.
 */
#include "ConsoleFixture.h"
#include "tracker/experiments/ExperimentReport.h"

namespace makiru::tracker_test {
namespace {

using Json = nlohmann::json;

// Settings are keyed by group name. Control is given none, so the second group, index 1, is the
// one the tests look at for bladeSize.
const std::string kStartBody =
    R"({"id":7,"groups":"control:50,bigger:50","settings":{"bigger":{"bladeSize":2}}})";

TEST_F(ConsoleTest, AViewerReadsExperimentsButOnlyAnEditorWithTheTokenStartsOrStopsThem) {
  std::string watcher = SessionOf("watcher", kWatcherPassword);
  std::string maker = SessionOf("maker", kMakerPassword);
  // The viewer sends the token of its own session, so the 403 comes from the role and not from a
  // bad token.
  EXPECT_EQ(Change("POST", "/console/api/games/5/experiments", watcher, CsrfOf(watcher), kStartBody)
                .status,
            403);
  // The role is not enough either: an editor whose token is not the session's own gets the same
  // 403.
  for (const std::string& token : {std::string(), std::string(64, '0')}) {
    EXPECT_EQ(Change("POST", "/console/api/games/5/experiments", maker, token, kStartBody).status,
              403);
  }
  // A status of 403 would not show that nothing was written before the refusal, so the store is
  // asked as well.
  EXPECT_TRUE(store->Experiments(5).empty());
  // Role and token are in order here, which leaves the game number as the reason for the 404.
  EXPECT_EQ(
      Change("POST", "/console/api/games/6/experiments", maker, CsrfOf(maker), kStartBody).status,
      404);

  ConsoleAnswer started =
      Change("POST", "/console/api/games/5/experiments", maker, CsrfOf(maker), kStartBody);
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(started.note, "user=maker experiment start game=5 id=7");
  auto running = store->RunningExperiment(5);
  // Asserted rather than expected, because the next lines dereference the result.
  ASSERT_TRUE(running);
  // The store holds a group's settings as JSON text, so this compares characters, spacing
  // included.
  EXPECT_EQ(running->groups[1].settings, R"({"bladeSize":2})");
  EXPECT_EQ(running->startedMs, kStart);

  Json list = Json::parse(Get("/console/api/games/5/experiments", watcher).body);
  EXPECT_EQ(list["running"], 7);
  ASSERT_EQ(list["experiments"].size(), 1u);
  EXPECT_EQ(list["experiments"][0]["groups"][1]["name"], "bigger");
  // The answer carries the settings as a JSON object. A string with the same text inside would not
  // be equal to the parsed value.
  EXPECT_EQ(list["experiments"][0]["groups"][1]["settings"], Json::parse(R"({"bladeSize":2})"));

  // Experiment 7 is running during both refused stops, so each 403 is about the caller and not
  // about a missing experiment.
  EXPECT_EQ(
      Change("POST", "/console/api/games/5/experiments/7/stop", watcher, CsrfOf(watcher)).status,
      403);
  EXPECT_EQ(Change("POST", "/console/api/games/5/experiments/7/stop", maker, "").status, 403);
  // The empty string is the body, passed to reach the time argument. Stopping a second after the
  // start keeps the two changes apart in the history below.
  ConsoleAnswer stopped = Change("POST", "/console/api/games/5/experiments/7/stop", maker,
                                 CsrfOf(maker), "", kStart + 1000);
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(stopped.note, "user=maker experiment stop game=5 id=7");
  // A stop ends the run but keeps the experiment: running turns null while the store still lists
  // the row, now with its stop time.
  EXPECT_TRUE(Json::parse(stopped.body)["running"].is_null());
  EXPECT_EQ(store->Experiments(5)[0].stoppedMs, kStart + 1000);

  // The settings page's history names the editor of both changes, the start with its groups.
  Json versions = Json::parse(Get("/console/api/games/5/settings", watcher).body)["versions"];
  // The newest change comes first: index 0 is the stop, which leaves no experiment, and index 1 is
  // the start.
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0]["changedBy"], "maker");
  EXPECT_EQ(versions[0]["changedMs"], kStart + 1000);
  EXPECT_TRUE(versions[0]["experiment"].is_null());
  EXPECT_EQ(versions[1]["changedBy"], "maker");
  EXPECT_EQ(versions[1]["changedMs"], kStart);
  EXPECT_EQ(versions[1]["experiment"]["id"], 7);
  EXPECT_EQ(versions[1]["experiment"]["groups"][1]["name"], "bigger");
  EXPECT_EQ(versions[1]["experiment"]["groups"][1]["settings"], Json::parse(R"({"bladeSize":2})"));
}

TEST_F(ConsoleTest, TheExperimentsReportIsTheCommandsReport) {
  store->StartExperiment({5, 3, {{"control", 50, "{}"}, {"faster", 50, "{}"}}, false, kStart, {}},
                         "test");
  // Even players go to group 0 and odd ones to group 1, six each. Play time is 60 + 10 * i
  // seconds, so the groups average 110 and 120 and the report has a difference to show.
  for (std::int64_t i = 0; i < 12; ++i) {
    std::int64_t player = store->FindOrCreatePlayer(
        5, {"device-" + std::to_string(i), 2, "Pixel 7", "Android 14", "English", "1.4", 0, {}},
        kStart + i);
    store->AddAssignment(5, 3, player, i % 2, kStart + i);
    store->AddSessionRecords(player, {{"s" + std::to_string(i), 60 + 10 * i, "{}", 0}},
                             kStart + 3'600'000);
  }
  // The report depends on the time it is asked for, so the same now goes to the sign-in, the
  // request and the direct call to ExperimentReport.
  const std::int64_t now = kStart + 9 * 86'400'000;
  std::string watcher = SessionOf("watcher", kWatcherPassword, now);
  ConsoleAnswer answer = Get("/console/api/games/5/experiments/3", watcher, now);
  ASSERT_EQ(answer.status, 200) << answer.body;
  Json report = Json::parse(answer.body);
  EXPECT_EQ(report, Json::parse(tracker::experiments::ExperimentReport(*store, 5, 3, now).dump()));
  EXPECT_EQ(report["groups"][0]["players"], 6);
  EXPECT_EQ(report["groups"][1]["players"], 6);

  // In turn: an id the game does not have, an id too large for 32 bits, and an id that exists but
  // under game 5 instead of 6.
  for (const char* missing :
       {"/console/api/games/5/experiments/4", "/console/api/games/5/experiments/99999999999",
        "/console/api/games/6/experiments/3"}) {
    EXPECT_EQ(Get(missing, watcher, now).status, 404) << missing;
  }
}

TEST_F(ConsoleTest, AStartTheGroupsOrTheStoreRefuseChangesNothing) {
  std::string maker = SessionOf("maker", kMakerPassword);
  const std::string token = CsrfOf(maker);
  // Each body has one fault: not an object, no id, id 0, id 2^31 (one past the largest signed
  // 32-bit number), a single group, a repeated name, settings for an unknown group, settings that
  // are not an object, and a flag given as text.
  const std::pair<const char*, int> cases[] = {
      {"[]", 400},
      {R"({"groups":"a:1,b:1"})", 400},
      {R"({"id":0,"groups":"a:1,b:1"})", 400},
      {R"({"id":2147483648,"groups":"a:1,b:1"})", 400},
      {R"({"id":1,"groups":"a:1"})", 400},
      {R"({"id":1,"groups":"a:1,a:1"})", 400},
      {R"({"id":1,"groups":"a:1,b:1","settings":{"c":{}}})", 400},
      {R"({"id":1,"groups":"a:1,b:1","settings":{"b":[1]}})", 400},
      {R"({"id":1,"groups":"a:1,b:1","newPlayersOnly":"yes"})", 400},
  };
  for (const auto& [body, status] : cases) {
    ConsoleAnswer answer = Change("POST", "/console/api/games/5/experiments", maker, token, body);
    EXPECT_EQ(answer.status, status) << body << " " << answer.body;
  }
  EXPECT_TRUE(store->Experiments(5).empty());

  // A body of the same shape without a fault is accepted, so the refusals above were about the
  // faults.
  ASSERT_EQ(Change("POST", "/console/api/games/5/experiments", maker, token,
                   R"({"id":1,"groups":"a:1,b:1","newPlayersOnly":true})")
                .status,
            200);
  EXPECT_TRUE(store->RunningExperiment(5)->newPlayersOnly);
  // Another while one runs, and the same id again, are the store's refusals.
  for (const char* body : {R"({"id":2,"groups":"a:1,b:1"})", R"({"id":1,"groups":"a:1,b:1"})"}) {
    // These bodies are well formed, hence 409 for a clash with what the store holds instead of
    // 400.
    EXPECT_EQ(Change("POST", "/console/api/games/5/experiments", maker, token, body).status, 409)
        << body;
  }
  EXPECT_EQ(store->Experiments(5).size(), 1u);
  // Id 2 was refused above and so was never stored, which makes this 404. Stopping id 1 twice
  // gives 409, since it exists but no longer runs.
  EXPECT_EQ(Change("POST", "/console/api/games/5/experiments/2/stop", maker, token).status, 404);
  ASSERT_EQ(Change("POST", "/console/api/games/5/experiments/1/stop", maker, token).status, 200);
  EXPECT_EQ(Change("POST", "/console/api/games/5/experiments/1/stop", maker, token).status, 409);
}

}  // namespace
}  // namespace makiru::tracker_test
