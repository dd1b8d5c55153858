/*
 * Holds the store kinds given by EveryStore to one contract for experiments: when a start or stop
 * is refused, what survives reopening, and what the settings history records. Each test runs once
 * per kind, on a store that already has game 5. Refused calls are mixed in with accepted ones, and
 * the counts and times checked afterwards show that the refusals changed nothing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../StoreKinds.h"

namespace makiru::tracker_test {
namespace {

using tracker::Experiment;
using tracker::StoreError;
using Json = nlohmann::json;

// The groups are the same whatever the id, so a stored experiment can be compared with a freshly
// built one.
Experiment TwoGroups(std::int64_t id, std::int64_t startedMs = 1000) {
  return {5,     id,        {{"control", 50, "{}"}, {"faster", 50, R"({"speed":2})"}},
          false, startedMs, std::nullopt};
}

class ExperimentStoreTest : public StoreTest {
 protected:
  ExperimentStoreTest() { store->AddGame(5, tracker::SecretDigest::Make("k&y")); }
};

TEST_P(ExperimentStoreTest, OneExperimentOfAGameRunsAtATime) {
  store->StartExperiment(TwoGroups(1), "test");
  EXPECT_THROW(store->StartExperiment(TwoGroups(2), "test"), StoreError);
  store->StopExperiment(5, 1, 2000, "test");
  EXPECT_THROW(store->StopExperiment(5, 1, 2500, "test"), StoreError) << "stopped already";
  // Experiment 1 is stopped by now, so nothing is running and the used id is the only ground for
  // refusal.
  EXPECT_THROW(store->StartExperiment(TwoGroups(1, 3000), "test"), StoreError)
      << "an id is used once";
  store->StartExperiment(TwoGroups(2, 3000), "test");
  EXPECT_THROW(store->StartExperiment(TwoGroups(3), "test"), StoreError);
  EXPECT_THROW(store->StopExperiment(5, 9, 4000, "test"), StoreError) << "no such experiment";
  EXPECT_THROW(store->StartExperiment({6, 1, {}, false, 0, std::nullopt}, "test"), StoreError)
      << "no such game";

  auto experiments = store->Experiments(5);
  ASSERT_EQ(experiments.size(), 2u);
  EXPECT_EQ(experiments[0].id, 1);
  // Still 2000: the refused second stop at 2500 did not move the time.
  EXPECT_EQ(experiments[0].stoppedMs, 2000);
  EXPECT_EQ(experiments[0].groups, TwoGroups(1).groups);
  EXPECT_FALSE(experiments[1].stoppedMs);
  ASSERT_TRUE(store->RunningExperiment(5));
  EXPECT_EQ(store->RunningExperiment(5)->id, 2);
}

TEST_P(ExperimentStoreTest, TheKeyAndTheAssignmentsOutliveTheStoreObject) {
  store->StartExperiment(TwoGroups(1), "test");
  tracker::DeviceFacts facts;
  facts.deviceId = "d";
  std::int64_t player = store->FindOrCreatePlayer(5, facts, 1500);
  const std::string key = store->ExperimentKey();
  EXPECT_EQ(key.size(), 32u);
  // The return value is the group that holds, not the one asked for. The call below asks for 0 and
  // gets 1, and the time stays 1600 as well.
  EXPECT_EQ(store->AddAssignment(5, 1, player, 1, 1600), 1);
  EXPECT_EQ(store->AddAssignment(5, 1, player, 0, 1700), 1) << "the first assignment is kept";

  // A new store object on the same database, so what follows can only come from what was saved.
  store = database.Open();
  EXPECT_EQ(store->ExperimentKey(), key);
  auto kept = store->FindAssignment(5, 1, player);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->group, 1);
  EXPECT_EQ(kept->assignedMs, 1600);
  EXPECT_FALSE(kept->reportMatched);
  store->SetAssignmentReport(5, 1, player, false);
  EXPECT_EQ(store->Assignments(5, 1).at(0).reportMatched, false);
  // An assignment belongs to one experiment; the same player has none in experiment 2.
  EXPECT_FALSE(store->FindAssignment(5, 2, player));
}

TEST_P(ExperimentStoreTest, AStartAndAStopAreSettingsVersionsWithWhoAndWhen) {
  tracker::GameChange change;
  change.remoteSettings = std::string(R"({"speed":1})");
  change.changedBy = "carol";
  change.changedMs = 500;
  store->ChangeGame(5, change);
  store->StartExperiment(TwoGroups(1), "alice");
  // A change unrelated to the experiment, made while it runs: its version must carry the running
  // experiment too.
  store->SetQualityLevel(5, "*", 2, "carol", 1500);
  store->StopExperiment(5, 1, 2000, "bob");
  EXPECT_THROW(store->StopExperiment(5, 1, 2500, "bob"), StoreError);

  auto versions = store->SettingsVersions(5);
  ASSERT_EQ(versions.size(), 4u) << "a refused stop keeps no version";
  // Each group's settings are a string holding JSON, not a nested object, hence the escaped
  // quotes.
  const Json running =
      Json::parse(R"({"id":1,"groups":[{"name":"control","weight":50.0,"settings":"{}"},)"
                  R"({"name":"faster","weight":50.0,"settings":"{\"speed\":2}"}]})");
  struct Expected {
    std::int64_t version;
    const char* by;
    std::int64_t ms;
    bool experiment;
  };
  // Newest first, the order SettingsVersions returns. Only the versions from the start up to the
  // stop, 2 and 3, carry the experiment.
  const Expected expected[] = {{4, "bob", 2000, false},
                               {3, "carol", 1500, true},
                               {2, "alice", 1000, true},
                               {1, "carol", 500, false}};
  for (std::size_t i = 0; i < versions.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(versions[i].version, expected[i].version);
    EXPECT_EQ(versions[i].changedBy, expected[i].by);
    EXPECT_EQ(versions[i].changedMs, expected[i].ms);
    EXPECT_EQ(versions[i].remoteSettings, R"({"speed":1})") << "the game's own settings stay";
    if (expected[i].experiment) {
      ASSERT_TRUE(versions[i].experiment);
      EXPECT_EQ(Json::parse(*versions[i].experiment), running);
      // The parsed comparison above ignores key order and number form; this one fixes the exact
      // text, such as 50.0 rather than 50.
      EXPECT_EQ(*versions[i].experiment,
                R"({"id":1,"groups":[{"name":"control","weight":50.0,"settings":"{}"},)"
                R"({"name":"faster","weight":50.0,"settings":"{\"speed\":2}"}]})")
          << "the same text from every store";
    } else {
      EXPECT_FALSE(versions[i].experiment);
    }
  }
}

TEST_P(ExperimentStoreTest, AKeyGivenIsKeptOnlyByAStoreWithoutOne) {
  const std::string first(32, 'a'), second(32, 'b');
  // Must leave no key behind, or the next call would not return the first key.
  EXPECT_THROW(store->SetExperimentKey("short"), StoreError);
  EXPECT_EQ(store->SetExperimentKey(first), first);
  // A store with a key ignores a new one and returns the key in force, since changing it would
  // change how players are drawn into groups.
  EXPECT_EQ(store->SetExperimentKey(second), first);
  EXPECT_EQ(store->ExperimentKey(), first);

  // A second database of the same kind, because the first already has its key. Here reading the
  // key is what makes one.
  TempDatabase other(GetParam());
  auto otherStore = other.Open();
  const std::string made = otherStore->ExperimentKey();
  EXPECT_EQ(otherStore->SetExperimentKey(first), made) << "a random key made first stays";
}

INSTANTIATE_TEST_SUITE_P(Stores, ExperimentStoreTest, EveryStore(), StoreKindName);

}  // namespace
}  // namespace makiru::tracker_test
