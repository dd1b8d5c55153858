#include <gtest/gtest.h>

#include "../StoreKinds.h"

namespace makiru::tracker_test {
namespace {

using tracker::Experiment;
using tracker::StoreError;

Experiment TwoGroups(std::int64_t id, std::int64_t startedMs = 1000) {
  return {5,     id,        {{"control", 50, "{}"}, {"faster", 50, R"({"speed":2})"}},
          false, startedMs, std::nullopt};
}

class ExperimentStoreTest : public StoreTest {
 protected:
  ExperimentStoreTest() { store->AddGame(5, tracker::SecretDigest::Make("k&y")); }
};

TEST_P(ExperimentStoreTest, OneExperimentOfAGameRunsAtATime) {
  store->StartExperiment(TwoGroups(1));
  EXPECT_THROW(store->StartExperiment(TwoGroups(2)), StoreError);
  store->StopExperiment(5, 1, 2000);
  EXPECT_THROW(store->StopExperiment(5, 1, 2500), StoreError) << "stopped already";
  EXPECT_THROW(store->StartExperiment(TwoGroups(1, 3000)), StoreError) << "an id is used once";
  store->StartExperiment(TwoGroups(2, 3000));
  EXPECT_THROW(store->StartExperiment(TwoGroups(3)), StoreError);
  EXPECT_THROW(store->StopExperiment(5, 9, 4000), StoreError) << "no such experiment";
  EXPECT_THROW(store->StartExperiment({6, 1, {}, false, 0, std::nullopt}), StoreError)
      << "no such game";

  auto experiments = store->Experiments(5);
  ASSERT_EQ(experiments.size(), 2u);
  EXPECT_EQ(experiments[0].id, 1);
  EXPECT_EQ(experiments[0].stoppedMs, 2000);
  EXPECT_EQ(experiments[0].groups, TwoGroups(1).groups);
  EXPECT_FALSE(experiments[1].stoppedMs);
  ASSERT_TRUE(store->RunningExperiment(5));
  EXPECT_EQ(store->RunningExperiment(5)->id, 2);
}

TEST_P(ExperimentStoreTest, TheKeyAndTheAssignmentsOutliveTheStoreObject) {
  store->StartExperiment(TwoGroups(1));
  tracker::DeviceFacts facts;
  facts.deviceId = "d";
  std::int64_t player = store->FindOrCreatePlayer(5, facts, 1500);
  const std::string key = store->ExperimentKey();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(store->AddAssignment(5, 1, player, 1, 1600), 1);
  EXPECT_EQ(store->AddAssignment(5, 1, player, 0, 1700), 1) << "the first assignment is kept";

  store = database.Open();
  EXPECT_EQ(store->ExperimentKey(), key);
  auto kept = store->FindAssignment(5, 1, player);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->group, 1);
  EXPECT_EQ(kept->assignedMs, 1600);
  EXPECT_FALSE(kept->reportMatched);
  store->SetAssignmentReport(5, 1, player, false);
  EXPECT_EQ(store->Assignments(5, 1).at(0).reportMatched, false);
  EXPECT_FALSE(store->FindAssignment(5, 2, player));
}

INSTANTIATE_TEST_SUITE_P(Stores, ExperimentStoreTest, EveryStore(), StoreKindName);

}  // namespace
}  // namespace makiru::tracker_test
