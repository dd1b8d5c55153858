/*
 * Makes demo games with MakeDemo and reads them back through the store and the metrics. The checks
 * cover the shape of the data (players, retention, funnel, versions), its repeatability from a
 * seed, the refusal of bad options, and experiments with a planted effect. MakeDemo usually opens
 * the database by its path while the fixture's store reads the same file. Player ids and the
 * experiment key can differ between stores, so comparisons go by device or fix both first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "../TempStore.h"
#include "tracker/demo/DemoStore.h"
#include "tracker/experiments/Assignment.h"
#include "tracker/metrics/Activity.h"
#include "tracker/metrics/Advertising.h"
#include "tracker/metrics/Devices.h"
#include "tracker/metrics/Funnel.h"
#include "tracker/metrics/Retention.h"

namespace makiru::tracker_test {
namespace {

using namespace tracker;

// A moment within day 20810, not at midnight, so code that confuses times with day starts shows
// up.
constexpr std::int64_t kNow = 1'798'000'000'000;

class DemoStoreTest : public TempStoreTest {
 protected:
  // Game 7 with 60 players over 14 days. The totals of 60 and the ranges of 14 days in the tests
  // follow from these numbers.
  DemoOptions Options(std::string db) { return {std::move(db), 7, 60, 14, 3, kNow, 3, {}}; }
};

TEST_F(DemoStoreTest, ADemoGameHasPlayersWhoComeBackLessEachDay) {
  DemoSummary summary = MakeDemo(Options(path));
  EXPECT_EQ(summary.players, 60);
  // A key file is written when the demo had to add the game itself. The assertion guards the
  // dereferences below.
  ASSERT_TRUE(summary.secretFile);
  struct stat info {};
  ASSERT_EQ(stat(summary.secretFile->c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; what remains must be read and write for the
  // owner alone, as the file holds the game's key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string key;
  std::ifstream(*summary.secretFile) >> key;
  EXPECT_TRUE(store->FindGame(7)->secret.Matches(key));

  // The range has the same 14 days as the demo, so every install falls inside it and the daily
  // counts must add up to 60.
  metrics::DayRange range = metrics::DayRange::Last(14, DayOf(kNow));
  auto days = metrics::DailyActivity(*store, 7, range);
  std::int64_t installs = 0, sessions = 0;
  for (const auto& day : days) {
    installs += day.newPlayers;
    sessions += day.sessions;
    // A player counts as active on the day of the install.
    EXPECT_GE(day.activePlayers, day.newPlayers);
  }
  EXPECT_EQ(installs, 60);
  EXPECT_EQ(sessions, summary.sessions);

  // Day-1 retention over all cohorts is above day-7 retention.
  std::int64_t back1 = 0, size1 = 0, back7 = 0, size7 = 0;
  for (const auto& cohort : metrics::RetentionCohorts(*store, 7, range, DayOf(kNow))) {
    // Turns a cohort's share back into whole players. Rounding is needed since 3 of 7 is stored as
    // 0.428..., and times 7 that may land just below 3. Adding up players instead of averaging
    // shares lets large cohorts weigh more.
    auto back = [&](std::size_t i) {
      return std::llround(*cohort.retained[i] * static_cast<double>(cohort.size));
    };
    // A cohort too young for a day has no value there. It is left out of the size too, or it would
    // count as players who did not return. Index 0 is day 1 and index 2 is day 7.
    if (cohort.retained[0]) {
      back1 += back(0);
      size1 += cohort.size;
    }
    if (cohort.retained[2]) {
      back7 += back(2);
      size7 += cohort.size;
    }
  }
  // Without a cohort of each age the division below would be by zero.
  ASSERT_GT(size1, 0);
  ASSERT_GT(size7, 0);
  EXPECT_GT(static_cast<double>(back1) / static_cast<double>(size1),
            static_cast<double>(back7) / static_cast<double>(size7));

  auto funnel = metrics::LevelFunnel(*store, 7, range);
  ASSERT_GE(funnel.size(), 3u);
  EXPECT_EQ(funnel[0].stepName, "GameStart");
  // Each player passes the first step, so it has all 60; later levels can only be compared with
  // one another.
  EXPECT_EQ(funnel[0].started, 60);
  EXPECT_EQ(funnel[1].stepName, "L001");
  EXPECT_GE(funnel[1].started, funnel[2].started);

  auto acquisition = metrics::Acquisition(*store, 7, range, DayOf(kNow));
  ASSERT_GE(acquisition.size(), 2u);
  EXPECT_EQ(acquisition[0].mediaSource, "organic");
  EXPECT_FALSE(metrics::AdvertRevenue(*store, 7, range).rows.empty());
  // Four Android models and an iPhone; version 1.3 and, from half way, 1.4.
  EXPECT_EQ(metrics::DeviceModels(*store, 7, range).size(), 5u);
  auto versions = metrics::OverviewByClient(*store, 7, range, metrics::ClientSplit::Version);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].client, "1.3");
  EXPECT_EQ(versions[1].client, "1.4");
  // By the last day no one plays 1.3 any more, yet its series still has that day, with a zero.
  EXPECT_EQ(versions[0].figures.activity.back().activePlayers, 0);
  auto platforms = metrics::OverviewByClient(*store, 7, range, metrics::ClientSplit::Platform);
  ASSERT_EQ(platforms.size(), 2u);
  EXPECT_EQ(platforms[0].client, "Android");
  EXPECT_EQ(platforms[1].client, "iOS");
}

TEST_F(DemoStoreTest, TheSameSeedMakesTheSameFiguresAndAnExistingGameIsKept) {
  MakeDemo(Options(path));
  std::string other = path + ".other";
  {
    SqliteStore second(other);
    second.AddGame(7, SecretDigest::Make("own key"));
  }
  DemoSummary summary = MakeDemo(Options(other));
  // The game was there already, so no key was made and no file written; the next check shows that
  // the old key still works.
  EXPECT_FALSE(summary.secretFile);
  SqliteStore second(other);
  EXPECT_TRUE(second.FindGame(7)->secret.Matches("own key"));
  metrics::DayRange range = metrics::DayRange::Last(14, DayOf(kNow));
  // Whole results are compared. The two databases share just the options, so an equal outcome must
  // come from the seed and not from the file or from who added the game.
  EXPECT_EQ(metrics::DailyActivity(*store, 7, range), metrics::DailyActivity(second, 7, range));
  EXPECT_EQ(metrics::LevelFunnel(*store, 7, range), metrics::LevelFunnel(second, 7, range));
}

TEST_F(DemoStoreTest, OptionsOutOfRangeAreRefused) {
  // Each set has one number out of range: game 0, no players, no days, 401 days, and then 0 and 21
  // for the seventh option.
  for (DemoOptions options :
       {DemoOptions{path, 0, 10, 10, 1, kNow, 3, {}}, DemoOptions{path, 7, 0, 10, 1, kNow, 3, {}},
        DemoOptions{path, 7, 10, 0, 1, kNow, 3, {}}, DemoOptions{path, 7, 10, 401, 1, kNow, 3, {}},
        DemoOptions{path, 7, 10, 10, 1, kNow, 0, {}},
        DemoOptions{path, 7, 10, 10, 1, kNow, 21, {}}}) {
    EXPECT_THROW(MakeDemo(options), DemoError);
  }
  // The refusal comes before the game is added.
  EXPECT_FALSE(store->FindGame(7));
}

// The demo's player of an index, found by its device as a handshake would find it.
std::int64_t PlayerOfIndex(Store& store, std::int64_t index) {
  // The device id has to match the one the demo gives this index. With another id the call would
  // create a new player without sessions instead of finding the demo's.
  return store.FindOrCreatePlayer(7, {"demo-3-" + std::to_string(index), 2, "", "", "", "", 0, {}},
                                  kNow);
}

TEST_F(DemoStoreTest, AnExperimentsPlayersAreAssignedByTheKeyAndAPlantMultipliesOneGroupsTime) {
  const std::string plain = path + "-plain.db";
  DemoOptions options = Options(plain);
  options.experiment = DemoExperiment{4, experiments::ParseGroups("A:50,B:50"), {}};
  // The same experiment without a factor serves as the baseline. The options are then reused, so
  // the file and the factor are all that differs.
  MakeDemo(options);
  options.db = path;
  options.experiment->playTimeFactors = {ParsePlant("B:playtime=2")};
  MakeDemo(options);

  auto experiment = store->RunningExperiment(7);
  ASSERT_TRUE(experiment);
  EXPECT_EQ(experiment->id, 4);
  // Today is the last of the 14 days, so the experiment starts at midnight 13 days earlier.
  EXPECT_EQ(experiment->startedMs, (DayOf(kNow) - 13) * kDayMs);
  auto assignments = store->Assignments(7, 4);
  ASSERT_EQ(assignments.size(), 60u);
  experiments::AssignmentKey key(store->ExperimentKey());
  std::int64_t inB = 0;
  for (const ExperimentAssignment& assignment : assignments) {
    // The group is worked out again from the store's key, the experiment and the player, so the
    // demo must assign as the real assignment does.
    EXPECT_EQ(static_cast<std::size_t>(assignment.group),
              experiments::AssignGroup(options.experiment->groups, key, 4, assignment.playerId));
    // Group is an index, 0 for A and 1 for B, so the sum counts B's players.
    inB += assignment.group;
  }
  // The key is the store's own, so the split is not fixed. An even split of 60 gives 30 with a
  // standard deviation of about 3.9, and both limits lie five of those away.
  EXPECT_GT(inB, 10);
  EXPECT_LT(inB, 50);

  // The same seed draws the same sessions: B's time is twice the plain store's, A's the same.
  auto plainStore = OpenStore(plain);
  for (std::int64_t index = 0; index < 60; ++index) {
    // Ids may differ between the two stores, so players are paired by their index in the demo.
    std::int64_t player = PlayerOfIndex(*store, index);
    std::int64_t plainSeconds =
        plainStore->Report(7, PlayerOfIndex(*plainStore, index))->sessionSeconds;
    // With zero seconds the doubled and the plain time would be equal and prove nothing.
    ASSERT_GT(plainSeconds, 0);
    // The group comes from the store with the factor. The plain store may have put this player in
    // the other group, which does not matter there.
    std::int64_t group = store->FindAssignment(7, 4, player)->group;
    EXPECT_EQ(store->Report(7, player)->sessionSeconds,
              group == 1 ? 2 * plainSeconds : plainSeconds)
        << index;
  }
}

TEST_F(DemoStoreTest, AStoreWithTheSamePlayerIdsAndKeyGetsTheSameGroupsFromTheSameSeed) {
  DemoOptions options = Options(path);
  options.experiment = DemoExperiment{4, experiments::ParseGroups("A:50,B:50"), {}};
  // Checks each assignment against the store's own key, then returns the groups in the store's
  // order for comparison.
  auto groups = [&](Store& made) {
    std::vector<std::int64_t> list;
    for (const ExperimentAssignment& assignment : made.Assignments(7, 4)) {
      EXPECT_EQ(static_cast<std::size_t>(assignment.group),
                experiments::AssignGroup(options.experiment->groups,
                                         experiments::AssignmentKey(made.ExperimentKey()), 4,
                                         assignment.playerId));
      list.push_back(assignment.group);
    }
    return list;
  };
  const std::string key(32, 'k');
  // Set before the demo runs, because the players are assigned with it.
  store->SetExperimentKey(key);
  MakeDemo(*store, options);
  EXPECT_EQ(store->ExperimentKey(), key) << "the demo keeps the store's key";

  const std::string other = path + "-other.db";
  // Hands out the ids 1, 2, 3 and so on. The player's id goes into the hash, so equal groups need
  // equal ids as well as an equal key.
  SqliteStore second(other, [next = std::int64_t{0}]() mutable { return ++next; });
  second.SetExperimentKey(key);
  options.db = other;
  MakeDemo(second, options);
  std::vector<std::int64_t> split = groups(*store);
  // Two empty lists would be equal too, so the size is checked first.
  ASSERT_EQ(split.size(), 60u);
  EXPECT_EQ(groups(second), split);
}

TEST_F(DemoStoreTest, AnExperimentsOptionsOutOfRangeAreRefused) {
  // In turn: no factor, no measure, no group, an unknown measure, zero, trailing text, an infinite
  // factor and an empty one.
  for (const char* plant : {"B:playtime", "B=1.2", ":playtime=1.2", "B:retention=1.2",
                            "B:playtime=0", "B:playtime=1.2x", "B:playtime=inf", "B:playtime="}) {
    EXPECT_THROW(ParsePlant(plant), DemoError) << plant;
  }
  EXPECT_EQ(ParsePlant("B:playtime=1.2"), std::make_pair(std::string("B"), 1.2));
  DemoOptions options = Options(path);
  options.experiment = DemoExperiment{0, experiments::ParseGroups("A:1,B:1"), {}};
  EXPECT_THROW(MakeDemo(options), DemoError);
  // ParsePlant does not know the groups, so a factor for a group the experiment lacks is caught by
  // MakeDemo.
  options.experiment = DemoExperiment{1, experiments::ParseGroups("A:1,B:1"), {{"C", 2.0}}};
  EXPECT_THROW(MakeDemo(options), DemoError);
  EXPECT_FALSE(store->FindGame(7));
}

}  // namespace
}  // namespace makiru::tracker_test
