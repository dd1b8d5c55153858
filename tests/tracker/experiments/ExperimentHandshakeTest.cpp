/*
 * Sends "initialize" handshakes to the tracker service while an experiment runs and checks the
 * group and settings in the answer against the assignments in the store. The store counts groups
 * from 0 and the client sees them from 1, so the tests add 1 when comparing the two. Times are
 * passed in explicitly, which lets a test place a handshake just before or after a start or a
 * stop.
 */
#include <gtest/gtest.h>

#include <map>

#include "../TrackerFixture.h"

namespace makiru::tracker_test {
namespace {

using tracker::Experiment;

// Two settings, so that the patch of "faster" shows both effects: speed goes from 1 to 2 and the
// null removes ads, leaving {"speed":2}. The control's empty patch leaves this text as it is.
constexpr const char* kRemote = R"({"speed":1,"ads":3})";

class ExperimentHandshakeTest : public TrackerServiceTest {
 protected:
  ExperimentHandshakeTest() {
    tracker::GameChange change;
    change.remoteSettings = std::string(kRemote);
    store->ChangeGame(5, change);
  }
  void Start(bool newPlayersOnly = false, std::int64_t startedMs = kNow) {
    store->StartExperiment({5,
                            3,
                            {{"control", 1, "{}"}, {"faster", 1, R"({"speed":2,"ads":null})"}},
                            newPlayersOnly,
                            startedMs,
                            std::nullopt},
                           "test");
  }
  Json Hello(const std::string& device, std::int64_t nowMs = kNow) {
    // The qualified name is needed: inside the class, plain Hello would find this method instead
    // of the function that builds the request.
    tracker::Answer answer = service.Handle("initialize", tracker_test::Hello(device), nowMs);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return Json::parse(answer.body);
  }
};

TEST_F(ExperimentHandshakeTest, APlayerGetsItsGroupWithTheGroupsSettingsAndKeepsIt) {
  Start();
  // Keyed by the group number the client is sent, 1 for the control and 2 for "faster".
  const std::map<std::int64_t, std::string> settings = {{1, kRemote}, {2, R"({"speed":2})"}};
  std::map<std::string, std::int64_t> groups;
  for (int i = 0; i < 40; ++i) {
    std::string device = "device-" + std::to_string(i);
    Json answer = Hello(device);
    EXPECT_EQ(answer["abTestId"], 3);
    std::int64_t group = answer["abTestGroup"];
    ASSERT_TRUE(settings.contains(group)) << answer.dump();
    EXPECT_EQ(answer["settings"], settings.at(group));
    groups[device] = group;
  }
  std::map<std::int64_t, int> sizes;
  for (const auto& [device, group] : groups) ++sizes[group];
  // With an even split, all 40 land in one group with a chance of 2 × 0.5^40, about 2 in a million
  // million.
  EXPECT_EQ(sizes.size(), 2u) << "40 players of two even groups all in one";

  // Another server process on the same file answers each device as the first did.
  auto reopened = std::make_unique<tracker::SqliteStore>(path);
  tracker::TrackerService other(*reopened);
  for (const auto& [device, group] : groups) {
    Json answer = Json::parse(other.Handle("initialize", tracker_test::Hello(device), kNow).body);
    EXPECT_EQ(answer["abTestGroup"], group) << device;
  }
  // Each device has said hello twice by now, through two stores, yet has one assignment.
  EXPECT_EQ(store->Assignments(5, 3).size(), 40u);
}

TEST_F(ExperimentHandshakeTest, TheStoredAssignmentWinsAndAStopEndsTheGroup) {
  std::int64_t player = Player("kept");
  Start();
  // Stored before the player's first handshake in the experiment, so group index 1 must come back
  // as 2 whatever the draw would have given.
  store->AddAssignment(5, 3, player, 1, kNow);
  Json answer = Hello("kept");
  EXPECT_EQ(answer["abTestGroup"], 2);
  EXPECT_EQ(answer["settings"], R"({"speed":2})");

  store->StopExperiment(5, 3, kNow + 1, "test");
  answer = Hello("kept", kNow + 2);
  EXPECT_FALSE(answer.contains("abTestId")) << answer.dump();
  EXPECT_FALSE(answer.contains("abTestGroup"));
  EXPECT_EQ(answer["settings"], kRemote);

  // With no experiment running, the game's own AB test is sent as before.
  tracker::GameChange change;
  change.abTest = tracker::AbTest{7, 4};
  store->ChangeGame(5, change);
  answer = Hello("kept", kNow + 3);
  EXPECT_EQ(answer["abTestId"], 7);
  EXPECT_EQ(answer["abTestGroup"], 4);
}

TEST_F(ExperimentHandshakeTest, NewPlayersOnlyLeavesOutThoseMadeBeforeTheStart) {
  // Made one millisecond before the start. What counts is when the player was made, not that the
  // later handshake falls within the experiment.
  Hello("before", kNow - 1);
  Start(true, kNow);
  Json old = Hello("before", kNow + 10);
  EXPECT_FALSE(old.contains("abTestId")) << old.dump();
  EXPECT_EQ(old["settings"], kRemote);
  Json fresh = Hello("after", kNow + 10);
  EXPECT_EQ(fresh["abTestId"], 3);
  EXPECT_EQ(store->Assignments(5, 3).size(), 1u);
}

TEST_F(ExperimentHandshakeTest, TheClientsAbTestReportIsCheckedAgainstTheAssignment) {
  Start();
  std::int64_t player = Player("reporter");
  // The assignment is dereferenced unchecked, so the player must be made after Start.
  std::int64_t group = store->FindAssignment(5, 3, player)->group + 1;
  auto matched = [&] { return store->FindAssignment(5, 3, player)->reportMatched; };
  EXPECT_FALSE(matched());
  Call("updatePlayerAbTestAttributes",
       Of(player, "abTestId=3&abTestGroup=" + std::to_string(group)));
  EXPECT_EQ(matched(), true);
  Call("updatePlayerAbTestAttributes",
       Of(player, "abTestId=3&abTestGroup=" + std::to_string(3 - group)));
  EXPECT_EQ(matched(), false);
  Call("updatePlayerAbTestAttributes", Of(player, "abTestId=8&abTestGroup=1"));
  EXPECT_EQ(matched(), false) << "a report of another test leaves the check alone";
  // The player's latest report is still kept in full, even though it concerns another test.
  EXPECT_EQ(store->Report(5, player)->abTest, R"({"abTestId":8,"abTestGroup":1})");
}

}  // namespace
}  // namespace makiru::tracker_test
