// The store's contract, the same cases on each kind of store (SQLite and PostgreSQL).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <latch>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "StoreKinds.h"
#include "tracker/StoreMigrations.h"

namespace makiru::tracker_test {
namespace {

using tracker::AbTest;
using tracker::AccountFact;
using tracker::ConsoleAccount;
using tracker::ConsoleRole;
using tracker::DeviceFacts;
using tracker::Fault;
using tracker::GameChange;
using tracker::SecretDigest;
using tracker::StoreError;
using StoreContract = StoreTest;

// Day N runs from `N * kDay` to `(N + 1) * kDay - 1`. The tests use these two milliseconds to
// check on which side of midnight a report falls.
constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;

// Platform 2 and version 1.4 are the last two values of the PlayerDay rows expected below, unless
// a test changes them before the handshake.
DeviceFacts Device(const std::string& id) {
  DeviceFacts facts;
  facts.deviceId = id;
  facts.platform = 2;
  facts.deviceModel = "PC";
  facts.deviceOs = "Linux";
  facts.language = "English";
  facts.clientVersion = "1.4";
  return facts;
}

// Threads that each run `work` with a store of their own (as server processes do), started
// together; returns how many of them a StoreError stopped.
int AtOnce(const TempDatabase& database, int count,
           const std::function<void(tracker::Store&, int)>& work) {
  // Two meeting points: the first makes all the threads open the store at the same moment, the
  // second holds back the work until each of them has opened its store or failed to. Each thread
  // must arrive exactly once at both, or the others wait forever.
  std::latch opening(count), opened(count);
  std::atomic<int> failures = 0;
  // Called from several threads, hence the atomic counter. The message is reported here because
  // the caller gets only the number.
  auto fail = [&failures](const StoreError& error) {
    ADD_FAILURE() << error.what();
    ++failures;
  };
  std::vector<std::thread> threads;
  for (int index = 0; index < count; ++index) {
    // Everything but `index` is captured by reference, which holds because all threads are joined
    // before this function returns. `index` is copied since the loop goes on changing it.
    threads.emplace_back([&, index] {
      std::unique_ptr<tracker::Store> own;
      try {
        opening.arrive_and_wait();
        own = database.Open();
      } catch (const StoreError& error) {
        fail(error);
      }
      // A thread whose open failed arrives here too, and leaves only afterwards; leaving earlier
      // would keep the others waiting at the latch.
      opened.arrive_and_wait();
      if (!own) return;
      try {
        // Only a StoreError is turned into a counted failure. Any other exception would leave the
        // thread and end the whole program, so `work` must not let one out.
        work(*own, index);
      } catch (const StoreError& error) {
        fail(error);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return failures;
}

// A day's sessions and play seconds are kept as the reports arrive: more copies of a record in
// a later upload count on the day the record was first received.
TEST_P(StoreContract, EachDaysSessionsAndPlaySecondsAreKeptAsReportsArrive) {
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, kFirst * kDay + 5);
  // Of the two copies of "a" one is the copy already held and one is new. The new one raises the
  // first day to 2 sessions and 2 * 60 = 120 seconds. The second day gets "b" and the legacy
  // session: 30 + 7 = 37 seconds in 2 sessions.
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}, {"a", 60, "{}", 0}, {"b", 30, "{}", 0}},
                           (kFirst + 1) * kDay);
  store->AddLegacySession(player, {.duration = 7}, (kFirst + 1) * kDay);
  const std::vector<tracker::PlayerDay> expected = {{player, kFirst, 2, 120, "1.4", 2},
                                                    {player, kFirst + 1, 2, 37, "1.4", 2}};
  EXPECT_EQ(store->Activity(1, kFirst, kFirst + 1), expected);
}

// The cohorts' reads take the players installed within the days, to the millisecond of the
// first and the last day, and nobody of another game.
TEST_P(StoreContract, TheCohortsReadsTakeThePlayersInstalledWithinTheDays) {
  store->AddGame(1, SecretDigest::Make("k"));
  store->AddGame(2, SecretDigest::Make("k"));
  // "before" misses the two days asked for by one millisecond and "after" comes one millisecond
  // late, while "first" and "last" sit on the outermost milliseconds that still belong.
  std::int64_t before = store->FindOrCreatePlayer(1, Device("before"), kFirst * kDay - 1);
  std::int64_t first = store->FindOrCreatePlayer(1, Device("first"), kFirst * kDay);
  std::int64_t last = store->FindOrCreatePlayer(1, Device("last"), (kFirst + 2) * kDay - 1);
  std::int64_t after = store->FindOrCreatePlayer(1, Device("after"), (kFirst + 2) * kDay);
  std::int64_t other = store->FindOrCreatePlayer(2, Device("first"), kFirst * kDay);
  // All five get the same records, so only the install time or the game can keep a player out of
  // the results.
  for (std::int64_t player : {before, first, last, after, other}) {
    store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, (kFirst + 2) * kDay);
    store->AddSessionRecords(player, {{"b", 30, "{}", 0}}, (kFirst + 3) * kDay);
  }
  std::vector<std::int64_t> installs;
  for (const tracker::PlayerInstall& player : store->InstallsBetween(1, kFirst, kFirst + 1)) {
    installs.push_back(player.playerId);
  }
  EXPECT_EQ(installs, (std::vector<std::int64_t>{first, last}));
  // Only the days asked for: the install days and the third day's record, not the fourth's.
  const std::vector<tracker::PlayerDay> activity = {{first, kFirst, 0, 0, "1.4", 2},
                                                    {first, kFirst + 2, 1, 60, "1.4", 2},
                                                    {last, kFirst + 1, 0, 0, "1.4", 2},
                                                    {last, kFirst + 2, 1, 60, "1.4", 2}};
  // The first pair of days chooses the players by install, the second pair the days of play to
  // return; both ends are included. The third day is outside the install days and yet among the
  // days read.
  EXPECT_EQ(store->ActivityOfInstalls(1, kFirst, kFirst + 1, kFirst, kFirst + 2), activity);
  // One install on each day. The second game's install on kFirst would make that day 2 if the
  // games were mixed.
  EXPECT_EQ(store->InstallsPerDay(1, kFirst - 1, kFirst + 2),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{
                {kFirst - 1, 1}, {kFirst, 1}, {kFirst + 1, 1}, {kFirst + 2, 1}}));
  EXPECT_EQ(store->PlayerCount(1), 4);
  // The same device id in two games makes two players, and a device known to one game is unknown
  // to the other.
  EXPECT_EQ(store->PlayerOfDevice(2, "first"), other);
  EXPECT_FALSE(store->PlayerOfDevice(2, "last"));
}

// A day keeps the client of its last handshake; a report on a day without one puts the day
// down to the player's latest client.
TEST_P(StoreContract, EachDayKeepsTheClientThePlayerRanThatDay) {
  store->AddGame(1, SecretDigest::Make("k"));
  DeviceFacts facts = Device("d");
  facts.clientVersion = "1.3";
  std::int64_t player = store->FindOrCreatePlayer(1, facts, kFirst * kDay);
  std::int64_t other = store->FindOrCreatePlayer(1, Device("e"), kFirst * kDay + 9);
  // No handshake happens on this day, so it is put down to 1.3, the latest client known at that
  // time.
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, (kFirst + 1) * kDay);
  store->AddSessionRecords(player, {{"b", 5, "{}", 0}}, (kFirst + 2) * kDay);
  facts.clientVersion = "1.4";
  // The day already has a row with 1.3 from the report above; this handshake, later on the same
  // day, must rewrite it to 1.4 and leave its session and 5 seconds alone.
  store->FindOrCreatePlayer(1, facts, (kFirst + 2) * kDay + 1);
  // Three handshakes on one day, with platform 1, then 2, then 1 again. The change back has to be
  // written as well, so the day ends with platform 1.
  facts.platform = 1;
  store->FindOrCreatePlayer(1, facts, (kFirst + 3) * kDay);
  facts.platform = 2;
  store->FindOrCreatePlayer(1, facts, (kFirst + 3) * kDay + 1);
  facts.platform = 1;
  store->FindOrCreatePlayer(1, facts, (kFirst + 3) * kDay + 2);
  const std::vector<tracker::PlayerDay> expected = {{player, kFirst, 0, 0, "1.3", 2},
                                                    {player, kFirst + 1, 1, 60, "1.3", 2},
                                                    {player, kFirst + 2, 1, 5, "1.4", 2},
                                                    {player, kFirst + 3, 0, 0, "1.4", 1},
                                                    {other, kFirst, 0, 0, "1.4", 2}};
  auto activity = store->Activity(1, kFirst, kFirst + 3);
  // The key is false for `player` and true for `other`, which puts the player's four days first
  // and in order, whatever the ids are.
  std::ranges::sort(activity, {}, [&](const tracker::PlayerDay& day) {
    return std::pair(day.playerId != player, day.day);
  });
  EXPECT_EQ(activity, expected);
  // Installs are counted under the client of the install day: the first player stays with 1.3
  // although 1.4 has been seen since.
  EXPECT_EQ(store->InstallsPerDayByClient(1, kFirst, kFirst + 3),
            (std::vector<tracker::ClientInstalls>{{kFirst, "1.3", 2, 1}, {kFirst, "1.4", 2, 1}}));
  EXPECT_TRUE(store->InstallsPerDayByClient(1, kFirst + 1, kFirst + 3).empty());
}

// The progress of a day is what was received that day, summed per step and status; an upload
// seen before adds nothing, and no other game's player is among it.
TEST_P(StoreContract, ProgressIsKeptByTheDayItWasReceived) {
  store->AddGame(1, SecretDigest::Make("k"));
  store->AddGame(2, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  std::int64_t other = store->FindOrCreatePlayer(2, Device("d"), kFirst * kDay);
  store->AddProgress(player, "u1", {{"L001", 1, 1, 10}, {"L001", 0, 1, 4}}, kFirst * kDay);
  // The last millisecond of the first day, so it is summed with the upload above: 2 steps and 10 +
  // 5 = 15 for status 1. The same upload id on the next line adds nothing.
  store->AddProgress(player, "u2", {{"L001", 1, 1, 5}}, (kFirst + 1) * kDay - 1);
  store->AddProgress(player, "u2", {{"L001", 1, 1, 5}}, (kFirst + 1) * kDay - 1);
  // An upload without an id, one millisecond later, and so the first to fall on the second day.
  store->AddProgress(player, std::nullopt, {{"L002", 1, 1, 30}}, (kFirst + 1) * kDay);
  store->AddProgress(other, std::nullopt, {{"L001", 1, 1, 7}}, kFirst * kDay);
  // Sorting by day first puts the single row of the second day at index 2 of the three checked
  // below.
  auto received = [&](std::int64_t from, std::int64_t to) {
    auto days = store->ProgressReceived(1, from, to);
    std::ranges::sort(days, {}, [](const tracker::PlayerProgressDay& day) {
      return std::tuple(day.day, day.step.stepName, day.step.status);
    });
    return days;
  };
  const std::vector<tracker::PlayerProgressDay> first = {{player, kFirst, {"L001", 0, 1, 4}},
                                                         {player, kFirst, {"L001", 1, 2, 15}}};
  EXPECT_EQ(received(kFirst, kFirst), first);
  auto both = received(kFirst, kFirst + 1);
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[2], (tracker::PlayerProgressDay{player, kFirst + 1, {"L002", 1, 1, 30}}));
  EXPECT_TRUE(received(kFirst + 2, kFirst + 9).empty());
  // The player's totals are kept as before.
  EXPECT_EQ(store->Report(1, player)->progress.size(), 3u);
}

// Advert days likewise: a record's impressions count once per copy on its first day, an
// unreadable list is counted apart, a record of no watched advert not at all. The rows come in
// the order of day, then the unreadable row last, then format and network byte by byte.
TEST_P(StoreContract, AdvertDaysAreKeptAsRecordsArrive) {
  // Three readable entries, one of them without a format. The capital V is there for the order:
  // byte by byte, the empty format comes before "Video" and "Video" before "banner".
  const std::string list =
      R"({"impressionDataList":[{"f":"banner","n":"admob","c":2,"r":0.5},{"f":"Video","n":"unity","c":1,"r":0.1},{"n":"unity","c":1}]})";
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"b", 5, "not json", 1}}, kFirst * kDay);
  // One of the two copies of "a" is new and counts on the first day. "c" has a readable list but 0
  // as its number of adverts, so its list is passed over, and the second day has no row at all.
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"a", 60, list, 3}, {"c", 9, list, 0}},
                           (kFirst + 1) * kDay);
  std::vector<std::tuple<std::int64_t, std::string, std::string, std::int64_t, double>> rows;
  for (const tracker::AdDay& day : store->AdDays(1, kFirst, kFirst + 1)) {
    rows.emplace_back(day.day, day.format.value_or("?"), day.network, day.impressions, day.revenue);
  }
  // With two copies of "a" the banner entry gives 2 * 2 = 4 impressions and 2 * 0.5 = 1.0 in
  // revenue, so the revenue belongs to the entry and is not multiplied by its impressions.
  // Doubling a double is exact, which lets 0.1 * 2.0 be compared with ==.
  const decltype(rows) expected = {{kFirst, "", "unity", 2, 0.0},
                                   {kFirst, "Video", "unity", 2, 0.1 * 2.0},
                                   {kFirst, "banner", "admob", 4, 1.0},
                                   {kFirst, "?", "", 1, 0.0}};
  EXPECT_EQ(rows, expected);
}

// A second AddGame with the same id throws and must leave the first secret in force, which the
// check with "key" shows. A new game starts with "{}" as its settings and with neither remote
// settings nor an A/B test.
TEST_P(StoreContract, AGameIsAddedOnceAndChangedPieceByPiece) {
  store->AddGame(7, SecretDigest::Make("key"));
  EXPECT_THROW(store->AddGame(7, SecretDigest::Make("other")), StoreError);
  auto game = store->FindGame(7);
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->secret.Matches("key"));
  EXPECT_EQ(game->gameSettings, "{}");
  EXPECT_FALSE(game->remoteSettings);
  EXPECT_FALSE(game->abTest);

  GameChange everything;
  everything.gameSettings = R"({"a":1})";
  everything.remoteSettings = R"({"b":2})";
  everything.abTest = AbTest{3, 4};
  store->ChangeGame(7, everything);
  GameChange noRemoteSettings;
  // The field is an optional within an optional. Left empty it means no change; holding an empty
  // optional, as here, it means remove. The other fields of this change are empty, so the game
  // settings and the A/B test stay.
  noRemoteSettings.remoteSettings = std::optional<std::string>();
  store->ChangeGame(7, noRemoteSettings);
  game = store->FindGame(7);
  EXPECT_EQ(game->gameSettings, R"({"a":1})");
  EXPECT_FALSE(game->remoteSettings);
  EXPECT_EQ(game->abTest, (AbTest{3, 4}));
  GameChange noAbTest;
  noAbTest.abTest = std::optional<AbTest>();
  store->ChangeGame(7, noAbTest);
  EXPECT_FALSE(store->FindGame(7)->abTest);

  EXPECT_FALSE(store->FindGame(8));
  // Even a change that changes nothing is refused for a game that does not exist.
  EXPECT_THROW(store->ChangeGame(8, GameChange{}), StoreError);
}

// A player belongs to the pair of game and device. The second handshake of d1, at 2000, finds the
// player made at 1000 and must neither draw an id nor move the creation time; the fixture's
// sequential ids make a wasted one visible as a gap.
TEST_P(StoreContract, APlayerIsFoundByGameAndDevice) {
  store->AddGame(1, SecretDigest::Make("a"));
  store->AddGame(2, SecretDigest::Make("b"));
  std::int64_t first = store->FindOrCreatePlayer(1, Device("d1"), 1000);
  EXPECT_NE(first, 0);
  EXPECT_EQ(store->FindOrCreatePlayer(1, Device("d1"), 2000), first);
  std::int64_t second = store->FindOrCreatePlayer(1, Device("d2"), 3000);
  std::int64_t otherGame = store->FindOrCreatePlayer(2, Device("d1"), 4000);
  EXPECT_NE(second, first);
  EXPECT_NE(otherGame, first);
  EXPECT_EQ(second, first + 1) << "a returning device must not use up ids";
  EXPECT_TRUE(store->HasPlayer(1, first));
  EXPECT_FALSE(store->HasPlayer(2, first));
  EXPECT_EQ(store->PlayerCreatedMs(1, first), 1000) << "made at the first handshake";
  EXPECT_FALSE(store->PlayerCreatedMs(2, first));
}

// JavaScript keeps numbers as doubles, which hold every whole number up to 2^53, so ids have to
// lie from 1 to below that. The store is opened without an id source here because the fixture's
// would give ids in sequence.
TEST_P(StoreContract, NewPlayersGetRandomIdsThatJavaScriptReadsExactly) {
  store->AddGame(1, SecretDigest::Make("a"));
  auto server = database.Open();  // the server's own id source
  std::set<std::int64_t> ids;
  for (int device = 0; device < 50; ++device) {
    std::int64_t id = server->FindOrCreatePlayer(1, Device("d" + std::to_string(device)), 1);
    EXPECT_GE(id, 1);
    EXPECT_LT(id, std::int64_t{1} << 53);
    ids.insert(id);
  }
  ASSERT_EQ(ids.size(), 50u);
  // Ids in sequence would lie within 50 of each other; random ones spread over 2^53.
  EXPECT_GT(*ids.rbegin() - *ids.begin(), std::int64_t{1} << 40);
}

TEST_P(StoreContract, ATakenIdIsDrawnAgainAndAStoresOldIdsAreKept) {
  store->AddGame(1, SecretDigest::Make("a"));
  std::int64_t old = store->FindOrCreatePlayer(1, Device("old"), 1);  // 1, as ids once were
  // What the id source will hand out, in order. "new-1" draws 1, which is taken, then 0, which is
  // no valid id, then 9. "new-2" draws 9, now taken, and then 12.
  std::deque<std::int64_t> draws{old, 0, 9, 9, 12};
  auto server = database.Open([&draws] {
    std::int64_t next = draws.front();
    draws.pop_front();
    return next;
  });
  // A known device must draw nothing. If it did, the queue would be one ahead and the ids expected
  // below would no longer fit.
  EXPECT_EQ(server->FindOrCreatePlayer(1, Device("old"), 2), old);
  EXPECT_TRUE(server->HasPlayer(1, old));
  EXPECT_EQ(server->FindOrCreatePlayer(1, Device("new-1"), 2), 9) << "taken, then 0, then 9";
  EXPECT_EQ(server->FindOrCreatePlayer(1, Device("new-2"), 2), 12);
  EXPECT_TRUE(draws.empty());

  // This source gives the taken id every time. The store has to give up with an error instead of
  // drawing forever.
  auto unlucky = database.Open([old] { return old; });
  EXPECT_THROW(unlucky->FindOrCreatePlayer(1, Device("new-3"), 3), StoreError);
  EXPECT_EQ(store->FindOrCreatePlayer(1, Device("new-3"), 3), 2) << "the failed draw made nobody";
}

// Every change of the settings or the levels is a settings version, newest first, with the
// levels as one JSON object in the models' byte order.
TEST_P(StoreContract, TheModelsOwnQualityLevelComesBeforeTheOneForEveryModel) {
  store->AddGame(1, SecretDigest::Make("a"));
  EXPECT_FALSE(store->QualityLevel(1, "Pixel"));
  // "*" is the level for every model without one of its own. "Pixel" falls back to 9 until it gets
  // its own level, and "Other" keeps doing so.
  store->SetQualityLevel(1, "*", 9, "test", 10);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 9);
  store->SetQualityLevel(1, "Pixel", 4, "test", 20);
  store->SetQualityLevel(1, "Pixel", 5, "maker", 30);
  // The quotes in the model's name have to be escaped when the levels are written as JSON into the
  // settings version.
  store->SetQualityLevel(1, "Galaxy \"S\"", 3, "maker", 40);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 5);
  EXPECT_EQ(store->QualityLevel(1, "Other"), 9);
  EXPECT_THROW(store->SetQualityLevel(2, "*", 1, "test", 0), StoreError);
  GameChange change;
  change.remoteSettings = R"({"r":1})";
  change.changedBy = "console";
  change.changedMs = 50;
  store->ChangeGame(1, change);

  auto versions = store->SettingsVersions(1);
  // Four levels set and one change of the game. The refused call for game 2 leaves no version, and
  // adding the game makes none either.
  ASSERT_EQ(versions.size(), 5u);
  EXPECT_EQ(versions[0].version, 5);
  EXPECT_EQ(versions[0].changedBy, "console");
  EXPECT_EQ(versions[0].changedMs, 50);
  EXPECT_EQ(versions[0].remoteSettings, R"({"r":1})");
  // "*" sorts before "G" and "G" before "P" by byte value. The Pixel shows 5, its second level,
  // because a version holds the state at that time and not the single change.
  EXPECT_EQ(versions[0].qualityLevels, R"({"*":9,"Galaxy \"S\"":3,"Pixel":5})");
  EXPECT_EQ(versions[4].version, 1);
  // The oldest version still shows the levels as they were after the first call, without those set
  // later.
  EXPECT_EQ(versions[4].qualityLevels, R"({"*":9})");
  EXPECT_FALSE(versions[4].remoteSettings);
  EXPECT_TRUE(store->SettingsVersions(2).empty());
}

// `store` and `admin` are two store objects on one database. A setting or fault that one of them
// kept in memory would show here as an old value.
TEST_P(StoreContract, ChangesMadeThroughAnotherConnectionAreSeenAtOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  auto admin = database.Open();
  GameChange change;
  change.gameSettings = R"({"x":true})";
  admin->ChangeGame(1, change);
  admin->SetFault(*Fault::Parse("delay:12"));
  EXPECT_EQ(store->FindGame(1)->gameSettings, R"({"x":true})");
  EXPECT_EQ(store->CurrentFault(), *Fault::Parse("delay:12"));
  // A default Fault clears the one that was set, and the other connection must see that at once
  // too.
  admin->SetFault({});
  EXPECT_EQ(store->CurrentFault(), Fault{});
}

// Each server makes 40 handshakes for 10 devices of its own, so every device returns three times
// and 4 * 10 = 40 players result. The device names carry the server's number: the servers compete
// for the database, not for the same player.
TEST_P(StoreContract, ServersOnOneStoreWriteAtOnceWithoutLosingAWrite) {
  store->AddGame(1, SecretDigest::Make("a"));
  constexpr int kServers = 4;
  constexpr int kDevices = 40;
  std::mutex playersMutex;
  std::set<std::int64_t> players;
  EXPECT_EQ(
      AtOnce(database, kServers,
             [&](tracker::Store& own, int server) {
               for (int device = 0; device < kDevices; ++device) {
                 std::int64_t player = own.FindOrCreatePlayer(
                     1, Device("d" + std::to_string(device % 10) + "-" + std::to_string(server)),
                     1);
                 // The key changes with each call, so no record is a duplicate. At 1 second each,
                 // the sum over all players must be 4 * 40 = 160, and a lost write would be
                 // missing from it.
                 own.AddSessionRecords(player, {{"k" + std::to_string(device), 1, "{}", 0}}, 1000);
                 // The set is shared by all the server threads; the store calls stay outside the
                 // lock so that they really overlap.
                 std::lock_guard lock(playersMutex);
                 players.insert(player);
               }
             }),
      0);
  EXPECT_EQ(players.size(), static_cast<std::size_t>(kServers * 10));
  std::int64_t seconds = 0;
  for (std::int64_t player : players) {
    ASSERT_TRUE(store->HasPlayer(1, player)) << player;
    seconds += store->Report(1, player)->sessionSeconds;
  }
  EXPECT_EQ(seconds, kServers * kDevices);
}

// The server's worker threads share one store object, more of them than it holds connections.
TEST_P(StoreContract, OneStoreServesManyThreadsAtOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  auto shared = database.Open();
  constexpr int kThreads = 40, kCalls = 10;
  // AtOnce is not used here because it gives each thread its own store, and this test needs one
  // store under all of them. The latch lets the threads start together.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back([&, index] {
      start.arrive_and_wait();
      for (int call = 0; call < kCalls; ++call) {
        // The handshake is repeated on each call and has to find the same player, so 40 threads
        // leave 40 players.
        std::int64_t player =
            shared->FindOrCreatePlayer(1, Device("d" + std::to_string(index)), kFirst * kDay);
        shared->AddSessionRecords(player, {{"k" + std::to_string(call), 2, "{}", 0}},
                                  kFirst * kDay);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(store->PlayerCount(1), kThreads);
  std::int64_t sessions = 0, seconds = 0;
  // Every report falls on the one day, so a single read covers all: 40 * 10 = 400 sessions of 2
  // seconds, 800 in all.
  for (const tracker::PlayerDay& day : store->Activity(1, kFirst, kFirst)) {
    sessions += day.sessions;
    seconds += day.seconds;
  }
  EXPECT_EQ(sessions, kThreads * kCalls);
  EXPECT_EQ(seconds, 2 * kThreads * kCalls);
}

// A report whose answer was lost is sent again, and may reach two server processes at the same
// moment: each record, progress batch and confirmation counts once, the others as duplicates.
TEST_P(StoreContract, AResentReportReachingServersAtOnceCountsOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  const std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  // A session key begins with the player's id and an underscore. A confirmation names only the
  // game and the keys, so this prefix is what ties it to the player in the report.
  const std::string key = std::to_string(player) + "_";
  constexpr int kServers = 4, kRounds = 25;
  std::atomic<std::int64_t> counted = 0, duplicates = 0;
  EXPECT_EQ(AtOnce(database, kServers,
                   [&](tracker::Store& own, int) {
                     for (int round = 0; round < kRounds; ++round) {
                       const std::string id = key + std::to_string(round);
                       // Two records with the same key but different seconds are two sessions, not
                       // copies. Each round therefore adds 2 sessions and 10 + 20 = 30 seconds,
                       // once among all the servers.
                       auto records = own.AddSessionRecords(
                           player, {{id, 10, "{}", 0}, {id, 20, "{}", 0}}, kFirst * kDay);
                       auto progress = own.AddProgress(player, "upload-" + std::to_string(round),
                                                       {{"L001", 1, 1, 5}}, kFirst * kDay);
                       auto confirmed = own.ConfirmSessionKeys(1, {id});
                       counted += records.counted + progress.counted + confirmed.counted;
                       duplicates += records.duplicates + progress.duplicates;
                     }
                   }),
            0);
  // Per round 2 records, 1 progress batch and 1 confirmation count, which makes 4 * 25 = 100
  // however the servers overlap.
  EXPECT_EQ(counted, 4 * kRounds);
  // The three servers that come too late each have 2 records and 1 batch refused: 3 * 3 * 25 =
  // 225. Repeated confirmations are not in this sum, nor in the report's duplicatesIgnored, which
  // must be the same number.
  EXPECT_EQ(duplicates, (kServers - 1) * 3 * kRounds);
  auto report = store->Report(1, player);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->sessionRecords, 2 * kRounds);
  EXPECT_EQ(report->sessionSeconds, 30 * kRounds);
  EXPECT_EQ(report->sessionKeysConfirmed, kRounds);
  EXPECT_EQ(report->progress,
            (std::vector<tracker::ProgressStep>{{"L001", 1, kRounds, 5 * kRounds}}));
  EXPECT_EQ(report->duplicatesIgnored, (kServers - 1) * 3 * kRounds);
  EXPECT_EQ(
      store->Activity(1, kFirst, kFirst),
      (std::vector<tracker::PlayerDay>{{player, kFirst, 2 * kRounds, 30 * kRounds, "1.4", 2}}));
}

// The read-out sums every kind of report, its sums held within 2^53 - 1; the latest account
// facts win, counted per report.
TEST_P(StoreContract, TheReadOutSumsEveryKindOfReport) {
  constexpr std::int64_t kMax = 9007199254740991;
  store->AddGame(1, SecretDigest::Make("a"));
  DeviceFacts facts = Device("d");
  facts.advertiserId = "from-handshake";
  std::int64_t player = store->FindOrCreatePlayer(1, facts, kFirst * kDay);
  // Until the client reports an advertiser id, the one from the handshake is shown. The reported
  // one takes its place further down and is the only one counted.
  EXPECT_EQ(store->Report(1, player)->advertiserId, "from-handshake");
  store->AddSessionRecords(player, {{"k1", 30, R"({"impressionDataList":[]})", 2}}, kFirst * kDay);
  // The values differ from field to field, so after adding the 1s of the next report each total is
  // different, from 1 + 1 = 2 for rewardedWatched to 6 + 1 = 7 for estRewardedRevenue. Two swapped
  // fields would show.
  store->AddLegacySession(player, {10, 1, 2, 3, 4, 5, 6}, kFirst * kDay);
  store->AddLegacySession(player, {20, 1, 1, 1, 1, 1, 1}, kFirst * kDay);
  // Either the count or the duration is already at the limit. The second upload would take it past
  // 2^53 - 1, where it must stay, while the other value goes on adding up to 2. "B" is sent first
  // to show that the report sorts by step.
  store->AddProgress(player, "u1", {{"B", 2, kMax, 1}, {"A", 1, 1, kMax}}, kFirst * kDay);
  store->AddProgress(player, "u2", {{"B", 2, kMax, 1}, {"A", 1, 1, kMax}}, kFirst * kDay);
  store->SetAccountFact(player, AccountFact::PushToken, "t1");
  store->SetAccountFact(player, AccountFact::PushToken, "t2");
  store->SetAccountFact(player, AccountFact::AdvertiserId, "reported");
  store->AddPerformance(1, {"PC", "Linux", 3, 30, 60, 5, player});
  store->AddPerformance(1, {"Tab", "Android", 1, 20, 25, 6, std::nullopt});
  // The second key does not begin with a player's id, so it is not counted for the player, and
  // just one confirmation is expected.
  store->ConfirmSessionKeys(1, {std::to_string(player) + "_1", "not-a-player-key"});

  auto report = store->Report(1, player);
  ASSERT_TRUE(report);
  // 30 seconds from the record and 10 + 20 from the two legacy reports, which also count among the
  // 3 session records.
  EXPECT_EQ(report->sessionSeconds, 60);
  EXPECT_EQ(report->sessionRecords, 3);
  EXPECT_EQ(report->impressions, 2);
  EXPECT_EQ(report->legacyReports, 2);
  EXPECT_EQ(report->legacyTotals.rewardedWatched, 2);
  EXPECT_EQ(report->legacyTotals.estRewardedRevenue, 7);
  EXPECT_EQ(report->sessionKeysConfirmed, 1);
  EXPECT_EQ(report->progress,
            (std::vector<tracker::ProgressStep>{{"A", 1, 2, kMax}, {"B", 2, kMax, 2}}));
  EXPECT_EQ(report->pushToken, "t2");
  EXPECT_EQ(report->pushTokenReports, 2);
  EXPECT_EQ(report->advertiserId, "reported");
  EXPECT_EQ(report->advertiserIdReports, 1);
  EXPECT_FALSE(report->attribution);
  // The player's own report has just the performance reports sent with the player's id. The one
  // without an id appears only in the game's full list, after the other.
  ASSERT_EQ(report->performance.size(), 1u);
  EXPECT_EQ(report->performance[0].finalFps, 60);
  auto all = store->PerformanceReports(1);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].deviceModel, "Tab");
  EXPECT_FALSE(all[1].playerId);
  EXPECT_FALSE(store->Report(2, player)) << "a player of another game";
}

TEST_P(StoreContract, ACountedFaultEndsByItselfAndAnEndpointFaultHitsOnlyItsEndpoint) {
  Fault once = *Fault::Parse("500");
  once.endpoint = "updateSessionData";
  // The count goes down only when the fault is really handed out: "initialize" gets none and uses
  // none up, and the two calls for updateSessionData take it from 2 to 1 and then to nothing,
  // which ends the fault.
  once.remaining = 2;
  store->SetFault(once);
  EXPECT_EQ(store->CurrentFault().Describe(), "500 endpoint=updateSessionData count=2");
  EXPECT_EQ(store->TakeFault("initialize").mode, Fault::Mode::None);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::ServerError);
  EXPECT_EQ(store->CurrentFault().remaining, 1);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::ServerError);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::None);
  EXPECT_EQ(store->CurrentFault().Describe(), "none");

  // A fault with neither a count nor an endpoint hits any endpoint and lasts until it is changed.
  store->SetFault(*Fault::Parse("garbage"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store->TakeFault("initialize").mode, Fault::Mode::Garbage);
}

// A campaign can be set for a device that has no player yet; the install list joins the two once
// the player exists. The game, however, must exist.
TEST_P(StoreContract, ACampaignInstallIsSetPerDeviceAndItsDataAskedForOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  EXPECT_THROW(store->SetCampaignInstall(2, "d", {"ads", {}, {}, {}}), StoreError);
  store->SetCampaignInstall(1, "d", {"ads", "spring", std::nullopt, "c1"});
  // Setting it again replaces the whole install and does not merge: the creative "c1" is gone
  // because the second call gives none.
  store->SetCampaignInstall(1, "d", {"tv", "summer", "g", std::nullopt});
  auto install = store->FindCampaignInstall(1, "d");
  ASSERT_TRUE(install);
  EXPECT_EQ(install->mediaSource, "tv");
  EXPECT_EQ(install->adGroup, "g");
  EXPECT_FALSE(install->creative);
  EXPECT_FALSE(store->FindCampaignInstall(1, "other"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), 5);
  auto installs = store->Installs(1);
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].playerId, player);
  ASSERT_TRUE(installs[0].campaign);
  EXPECT_EQ(installs[0].campaign->campaign, "summer");
  // The answer is true only for the first question about a device, which lets the caller send the
  // data once. "other" gets true as well, although it has neither a campaign nor a player.
  EXPECT_TRUE(store->MarkConversionDataAsked(1, "d"));
  EXPECT_FALSE(store->MarkConversionDataAsked(1, "d"));
  EXPECT_TRUE(store->MarkConversionDataAsked(1, "other"));
}

TEST_P(StoreContract, ConsoleAccountsWithTheirGrantsSessionsAndFailedLogins) {
  store->AddGame(2, SecretDigest::Make("a"));
  store->AddGame(1, SecretDigest::Make("b"));
  store->AddAccount({"maker", "hash-1", ConsoleRole::Editor, {}});
  store->AddAccount({"Boss", "hash-2", ConsoleRole::Viewer, {}});
  EXPECT_THROW(store->AddAccount({"maker", "other", ConsoleRole::Viewer, {}}), StoreError);
  store->GrantGame("maker", 2);
  store->GrantGame("maker", 1);
  // Granting a game twice is no error and leaves one grant. The games come back sorted by id,
  // although 2 was granted first.
  store->GrantGame("maker", 1);
  EXPECT_THROW(store->GrantGame("nobody", 1), StoreError);
  EXPECT_THROW(store->GrantGame("maker", 3), StoreError);
  auto maker = store->FindAccount("maker");
  ASSERT_TRUE(maker);
  EXPECT_EQ(maker->passwordHash, "hash-1");
  EXPECT_EQ(maker->games, (std::vector<std::int64_t>{1, 2}));
  std::vector<std::string> users;
  for (const ConsoleAccount& account : store->Accounts()) users.push_back(account.user);
  EXPECT_EQ(users, (std::vector<std::string>{"Boss", "maker"})) << "byte order";
  EXPECT_EQ(store->FindAccount("Boss")->role, ConsoleRole::Viewer);

  store->AddConsoleSession("digest", "maker", 100);
  store->TouchConsoleSession("digest", 300);
  // A touch that arrives late, with an older time than the last one, must not shorten the
  // session's life: 300 stays.
  store->TouchConsoleSession("digest", 200);
  auto session = store->FindConsoleSession("digest");
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user, "maker");
  EXPECT_EQ(session->createdMs, 100);
  EXPECT_EQ(session->lastSeenMs, 300) << "a late touch never moves it back";
  store->AddConsoleSession("ended", "maker", 100);
  store->EndConsoleSession("ended");
  EXPECT_FALSE(store->FindConsoleSession("ended"));

  EXPECT_TRUE(store->RemoveAccount("maker"));
  EXPECT_FALSE(store->RemoveAccount("maker"));
  EXPECT_FALSE(store->FindConsoleSession("digest")) << "its sessions end with it";

  constexpr std::int64_t kHour = 3'600'000;
  // Twenty-nine hours lie between this failure and the next one, so it is more than a day old by
  // then and is dropped. That is why the first query finds one failure for the user, even though
  // it asks from time 0.
  store->AddLoginFailure("maker", "10.0.0.1", kHour);
  store->AddLoginFailure("maker", "10.0.0.2", 30 * kHour);
  store->AddLoginFailure("Boss", "10.0.0.2", 30 * kHour + 1);
  // The pair holds the failures of the user and, apart from them, those from the address, whoever
  // tried there: one for maker, two from 10.0.0.2. The next query shows that a failure at exactly
  // the starting time is included.
  EXPECT_EQ(store->LoginFailuresSince("maker", "10.0.0.2", 0),
            (std::pair<std::int64_t, std::int64_t>{1, 2}))
      << "the failure of a day before is dropped";
  EXPECT_EQ(store->LoginFailuresSince("Boss", "10.0.0.9", 30 * kHour + 1),
            (std::pair<std::int64_t, std::int64_t>{1, 0}));
}

// All the calls are kept, or none when one throws; a call that throws inside undoes itself.
TEST_P(StoreContract, CallsInOneTransactionAreKeptTogetherOrNotAtAll) {
  store->AddGame(1, SecretDigest::Make("a"));
  // Both writes succeed before the exception. It must reach the caller, and neither the player nor
  // the level may be left behind.
  EXPECT_THROW(store->InOneTransaction([&] {
    store->FindOrCreatePlayer(1, Device("lost"), 1);
    store->SetQualityLevel(1, "*", 4, "test", 1);
    throw StoreError("stopped halfway");
  }),
               StoreError);
  EXPECT_EQ(store->PlayerCount(1), 0);
  EXPECT_FALSE(store->QualityLevel(1, "PC"));
  store->InOneTransaction([&] {
    store->FindOrCreatePlayer(1, Device("kept"), 1);
    // The inner call fails and is caught within the transaction, which then goes on. PostgreSQL
    // refuses further statements after an error until the transaction is rolled back, at least to
    // a savepoint, so the failed call has to undo its own part and no more.
    EXPECT_THROW(store->AddGame(1, SecretDigest::Make("b")), StoreError);
    store->SetQualityLevel(1, "*", 4, "test", 1);
  });
  EXPECT_EQ(store->PlayerCount(1), 1);
  EXPECT_EQ(store->QualityLevel(1, "PC"), 4);
}

// The schema is numbered; a store of a newer one is refused with a clear error and left as it
// is: the program that made it still finds everything.
TEST_P(StoreContract, AStoreOfANewerSchemaIsRefusedAndLeftAsItIs) {
  const std::string kVersion = "SELECT max(version) FROM schema_migrations";
  EXPECT_EQ(database.Number(kVersion), tracker::kStoreSchemaVersion);
  store->AddGame(1, SecretDigest::Make("a"));
  store.reset();
  const std::int64_t newer = tracker::kStoreSchemaVersion + 1;
  // Stands in for a newer program: only the number is raised, and the tables stay as this version
  // knows them. The refusal can therefore rest on the number alone.
  database.Execute("INSERT INTO schema_migrations (version, applied_ms) VALUES (" +
                   std::to_string(newer) + ", 0)");
  try {
    database.Open();
    ADD_FAILURE() << "a newer store was opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("was made by a newer makiru-tracker (its schema is "
                        "version " +
                        std::to_string(newer)),
              std::string::npos)
        << error.what();
  }
  // The refused open must neither remove the newer number nor add one. With the row deleted, the
  // same database opens again and still has its game.
  EXPECT_EQ(database.Number(kVersion), newer);
  database.Execute("DELETE FROM schema_migrations WHERE version = " + std::to_string(newer));
  EXPECT_TRUE(database.Open()->FindGame(1));
}

// Processes that open a new store at the same moment migrate it once between them.
TEST_P(StoreContract, StoresOpenedAtOnceOnANewDatabaseMigrateItOnce) {
  // The fixture's own database is already open, and so already migrated; the race needs one that
  // no store has opened yet.
  TempDatabase fresh(GetParam());
  EXPECT_EQ(AtOnce(fresh, 4, [](tracker::Store& own, int index) { own.PlayerCount(index); }), 0);
  // Each version has one row, counted from 1, so the number of rows equals the newest version. A
  // step recorded twice or left out would change it.
  EXPECT_EQ(fresh.Number("SELECT count(*) FROM schema_migrations"), tracker::kStoreSchemaVersion);
}

// Runs each TEST_P above once for every kind that EveryStore() gives. A new case needs nothing
// more than TEST_P to be run on all of them.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, EveryStore(), StoreKindName);

}  // namespace
}  // namespace makiru::tracker_test
