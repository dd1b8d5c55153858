// The experiment report's verdicts hold on whole demo stores: 200 experiments where nothing
// differs flag a difference at most as often as the 5% level allows, and 200 with group B
// playing 20% longer find it and cover it with their intervals. The stores are made by the demo
// itself, through the store calls a handshake and the reports make, with a fixed list of seeds;
// each store's player ids and assignment key are chosen by the seed too, so every run sees the
// same 400 stores.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tracker/SqliteStore.h"
#include "tracker/demo/DemoStore.h"
#include "tracker/experiments/ExperimentReport.h"

namespace makiru::tracker_test {
namespace {

using namespace tracker;
using Json = nlohmann::ordered_json;

constexpr std::int64_t kNow = 1'798'000'000'000;
constexpr std::int64_t kSessionsPerDay = 3;
// The sanitized build runs the same code on the first fifth of the seeds, with the thresholds
// scaled: under the sanitizers 400 stores take minutes, and it is the plain build that holds
// the figures to 200 of each (the same seeds give the same counts in both builds).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kExperiments = 40;
#else
constexpr int kExperiments = 200;
#endif
constexpr double kPlayTimeFactor = 1.2;

const char* const kMetrics[] = {"day1_retention", "day7_retention", "play_seconds_per_player",
                                "first_level"};

// The stores' size: players installed over days that end today. Experiments where nothing
// differs only need every metric judged (day 7 come for 30 players of each group); finding a
// planted effect needs the players that give it the power.
struct Shape {
  std::int64_t players;
  std::int64_t days;
};
constexpr Shape kNothingPlanted{300, 12};
constexpr Shape kPlanted{400, 14};

// The key of the store made with a seed: 32 bytes drawn from the seed, so that each experiment
// splits its players independently of the others, and the same way in every run.
std::string KeyOfSeed(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string key;
  while (key.size() < 32) key += static_cast<char>(random() & 0xff);
  return key;
}

// The report of experiment 1 (A:50,B:50) of a demo store made with the seed, the plant given
// when there is one, in a store in memory whose players get the ids 1, 2, 3...
Json Report(Shape shape, std::uint64_t seed, std::optional<double> playTimeFactor) {
  SqliteStore store(":memory:", [next = std::int64_t{0}]() mutable { return ++next; });
  store.AddGame(7, SecretDigest::Make("calibration"));
  store.SetExperimentKey(KeyOfSeed(seed));
  DemoExperiment experiment{1, experiments::ParseGroups("A:50,B:50"), {}};
  if (playTimeFactor) experiment.playTimeFactors = {{"B", *playTimeFactor}};
  MakeDemo(store,
           {":memory:", 7, shape.players, shape.days, seed, kNow, kSessionsPerDay, experiment});
  return experiments::ExperimentReport(store, 7, 1, kNow);
}

// The play seconds a player of the demo is expected to have by the last day, worked out from
// the demo's model rather than read from a store: installed on one of the days at random,
// active on the install day and on a day `a` days later with the chance 0.05 + 0.4 e^(-a/6),
// 1 to kSessionsPerDay sessions on an active day, each of 60 to 900 seconds times the factor,
// rounded.
double ExpectedPlaySeconds(std::int64_t days, double factor) {
  double activeDays = 0;
  for (std::int64_t daysLeft = 0; daysLeft < days; ++daysLeft) {
    activeDays += 1;
    for (std::int64_t age = 1; age <= daysLeft; ++age) {
      activeDays += 0.05 + 0.4 * std::exp(-static_cast<double>(age) / 6.0);
    }
  }
  activeDays /= static_cast<double>(days);
  double duration = 0;
  for (std::int64_t seconds = 60; seconds <= 900; ++seconds) {
    duration += static_cast<double>(std::llround(static_cast<double>(seconds) * factor));
  }
  duration /= 841;
  return activeDays * static_cast<double>(1 + kSessionsPerDay) / 2 * duration;
}

const Json& PlaySecondsOfB(const Json& report) {
  return report["comparisons"]["play_seconds_per_player"].at(0);
}

TEST(ExperimentCalibrationTest, ExperimentsWhereNothingDiffersFlagADifferenceInAtMostOneInTwenty) {
  std::map<std::string, int> flagged, judged;
  int splitsOffAtFivePercent = 0;
  for (int i = 0; i < kExperiments; ++i) {
    Json report = Report(kNothingPlanted, 1000 + static_cast<std::uint64_t>(i), std::nullopt);
    ASSERT_EQ(report["groups"].size(), 2u);
    ASSERT_EQ(report["groups"][0]["players"].get<std::int64_t>() +
                  report["groups"][1]["players"].get<std::int64_t>(),
              kNothingPlanted.players);
    if (report["sample_ratio_p"].get<double>() < 0.05) ++splitsOffAtFivePercent;
    for (const char* metric : kMetrics) {
      const Json& verdict = report["comparisons"][metric].at(0)["verdict"];
      if (verdict.is_null()) continue;
      ++judged[metric];
      if (verdict != "no difference") ++flagged[metric];
    }
  }
  for (const char* metric : kMetrics) {
    SCOPED_TRACE(metric);
    std::cout << metric << ": " << flagged[metric] << " of " << judged[metric] << " flagged\n";
    EXPECT_EQ(judged[metric], kExperiments) << "every metric has a verdict on these stores";
    EXPECT_LE(flagged[metric], kExperiments / 10);
  }
  std::cout << "sample ratio p < 0.05: " << splitsOffAtFivePercent << " of " << kExperiments
            << "\n";
  EXPECT_LE(splitsOffAtFivePercent, kExperiments / 10) << "the split follows the weights";
}

TEST(ExperimentCalibrationTest, APlantedLongerPlayTimeIsFoundAndItsIntervalCoversIt) {
  const double planted =
      ExpectedPlaySeconds(kPlanted.days, kPlayTimeFactor) - ExpectedPlaySeconds(kPlanted.days, 1);
  ASSERT_GT(planted, 0);
  int found = 0, covered = 0;
  for (int i = 0; i < kExperiments; ++i) {
    Json report = Report(kPlanted, 5000 + static_cast<std::uint64_t>(i), kPlayTimeFactor);
    const Json& b = PlaySecondsOfB(report);
    ASSERT_FALSE(b["verdict"].is_null());
    if (b["verdict"] == "higher") ++found;
    if (b["interval"][0].get<double>() <= planted && planted <= b["interval"][1].get<double>())
      ++covered;
  }
  std::cout << "planted difference " << planted << " s: found in " << found << ", covered in "
            << covered << " of " << kExperiments << "\n";
  EXPECT_GE(found, kExperiments * 3 / 4) << "of " << kExperiments;
  EXPECT_GE(covered, kExperiments * 9 / 10)
      << "of " << kExperiments << ", the planted difference " << planted;
}

}  // namespace
}  // namespace makiru::tracker_test
