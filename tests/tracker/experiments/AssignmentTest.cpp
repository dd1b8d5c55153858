#include "tracker/experiments/Assignment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tracker/experiments/Distributions.h"

namespace makiru::tracker_test {
namespace {

using tracker::experiments::AssignGroup;
using tracker::experiments::AssignmentKey;
using tracker::experiments::AssignmentPoint;
using tracker::experiments::ChiSquareSurvival;
using tracker::experiments::Group;
using tracker::experiments::GroupOfPoint;

const AssignmentKey kKey("makiru-test-assignment-key-32byt");
const std::vector<Group> kGroups = {{"control", 50}, {"b", 30}, {"c", 20}};

TEST(AssignmentTest, APlayersPointIsTheDocumentedHmacOfExperimentAndPlayer) {
  // Worked out with Python's hmac and hashlib modules, independently of this code:
  //   d = hmac.new(key, struct.pack(">qq", experiment, player), hashlib.sha256).digest()
  //   (int.from_bytes(d[:8], "big") >> 11) / 2**53
  // A change here moves players of running experiments into other groups.
  struct Case {
    std::int64_t experiment;
    std::int64_t player;
    double point;
    std::size_t group;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1, 1, 4039221417522257 * 0x1p-53, 0},                  // 0.4484...
           {1, 2, 2101331001674246 * 0x1p-53, 0},                  // 0.2333...
           {7, 123456789, 7806150165780251 * 0x1p-53, 2},          // 0.8667..., past 0.8
           {8, 123456789, 8574763893344901 * 0x1p-53, 2},          // 0.9520...
           {-1, 9007199254740991, 5045417825859846 * 0x1p-53, 1},  // 0.5602..., past 0.5
       }) {
    EXPECT_EQ(AssignmentPoint(kKey, c.experiment, c.player), c.point) << c.player;
    EXPECT_EQ(AssignGroup(kGroups, kKey, c.experiment, c.player), c.group) << c.player;
    // A key made again from the same bytes, as after a restart, gives the same group.
    EXPECT_EQ(AssignGroup(kGroups, AssignmentKey(kKey.Bytes()), c.experiment, c.player), c.group);
  }
}

TEST(AssignmentTest, PointsFallIntoGroupsByCumulativeWeight) {
  EXPECT_EQ(GroupOfPoint(kGroups, 0.0), 0u);
  EXPECT_EQ(GroupOfPoint(kGroups, std::nextafter(0.5, 0.0)), 0u);
  EXPECT_EQ(GroupOfPoint(kGroups, 0.5), 1u);
  EXPECT_EQ(GroupOfPoint(kGroups, std::nextafter(0.8, 0.0)), 1u);
  EXPECT_EQ(GroupOfPoint(kGroups, 0.8), 2u);
  EXPECT_EQ(GroupOfPoint(kGroups, std::nextafter(1.0, 0.0)), 2u);
  // Weights in any unit: only their ratios count.
  std::vector<Group> thirds = {{"a", 0.1}, {"b", 0.1}, {"c", 0.1}};
  EXPECT_EQ(GroupOfPoint(thirds, 0.34), 1u);
  EXPECT_EQ(GroupOfPoint(thirds, std::nextafter(1.0, 0.0)), 2u);
}

TEST(AssignmentTest, ManyPlayersSplitAsTheWeightsSay) {
  constexpr int kPlayers = 100'000;
  std::array<int, 3> counts{};
  for (std::int64_t player = 1; player <= kPlayers; ++player) {
    ++counts[AssignGroup(kGroups, kKey, 42, player)];
  }
  // Each count is binomial; the hash is fixed, so the test is deterministic, and 4.5 standard
  // deviations leave room for any fair hash.
  for (std::size_t i = 0; i < counts.size(); ++i) {
    double share = kGroups[i].weight / 100;
    double expected = kPlayers * share;
    double sigma = std::sqrt(kPlayers * share * (1 - share));
    EXPECT_LT(std::fabs(counts[i] - expected), 4.5 * sigma) << kGroups[i].name << " " << counts[i];
  }
}

TEST(AssignmentTest, AnotherExperimentSplitsThePlayersIndependently) {
  // The cross table of two experiments' groups for the same players, against the counts that
  // independence and the weights predict: chi-square with 3 * 3 - 1 degrees of freedom.
  constexpr int kPlayers = 30'000;
  std::array<std::array<int, 3>, 3> table{};
  for (std::int64_t player = 1; player <= kPlayers; ++player) {
    ++table[AssignGroup(kGroups, kKey, 100, player)][AssignGroup(kGroups, kKey, 101, player)];
  }
  double chiSquare = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      double expected = kPlayers * kGroups[i].weight / 100 * kGroups[j].weight / 100;
      chiSquare += std::pow(table[i][j] - expected, 2) / expected;
    }
  }
  EXPECT_GT(ChiSquareSurvival(chiSquare, 8), 0.001) << chiSquare;
  // Nor is it the first split again: independent splits keep 0.5^2 + 0.3^2 + 0.2^2 = 38% of
  // the players in the same group and move the other 62%.
  int moved = kPlayers - table[0][0] - table[1][1] - table[2][2];
  EXPECT_NEAR(moved, kPlayers * 0.62, 4.5 * std::sqrt(kPlayers * 0.62 * 0.38));
}

TEST(AssignmentTest, AnotherKeyGivesAnotherSplitAndAShortKeyIsRefused) {
  AssignmentKey other("another-store-assignment-key-32b");
  int same = 0;
  for (std::int64_t player = 1; player <= 1000; ++player) {
    same += AssignGroup(kGroups, kKey, 1, player) == AssignGroup(kGroups, other, 1, player);
  }
  // Independent splits agree for 0.5^2 + 0.3^2 + 0.2^2 = 38% of the players.
  EXPECT_NEAR(same, 380, 4.5 * std::sqrt(1000 * 0.38 * 0.62));
  EXPECT_THROW(AssignmentKey(std::string(15, 'k')), std::invalid_argument);
  EXPECT_THROW(AssignmentKey(""), std::invalid_argument);
}

}  // namespace
}  // namespace makiru::tracker_test
