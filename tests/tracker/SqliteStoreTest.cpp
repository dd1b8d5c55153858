#include "tracker/SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "TempStore.h"

namespace makiru::tracker_test {
namespace {

using tracker::AbTest;
using tracker::DeviceFacts;
using tracker::Fault;
using tracker::GameChange;
using tracker::SecretDigest;
using tracker::SqliteStore;
using tracker::StoreError;
using SqliteStoreTest = TempStoreTest;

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

// A day's sessions and play seconds are kept as the reports arrive: more copies of a record in
// a later upload count on the day the record was first received; a store from before the sums
// has them added up from its records when it opens.
TEST_F(SqliteStoreTest, EachDaysSessionsAndPlaySecondsAreKeptAsReportsArrive) {
  constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, kFirst * kDay + 5);
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}, {"a", 60, "{}", 0}, {"b", 30, "{}", 0}},
                           (kFirst + 1) * kDay);
  store->AddLegacySession(player, {.duration = 7}, (kFirst + 1) * kDay);
  const std::vector<tracker::PlayerDay> expected = {{player, kFirst, 2, 120, "1.4", 2},
                                                    {player, kFirst + 1, 2, 37, "1.4", 2}};
  EXPECT_EQ(store->Activity(1, kFirst, kFirst + 1), expected);

  store.reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "ALTER TABLE activity_days DROP COLUMN sessions; "
                           "ALTER TABLE activity_days DROP COLUMN seconds;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  store = std::make_unique<SqliteStore>(path);
  EXPECT_EQ(store->Activity(1, kFirst, kFirst + 1), expected);
}

// The cohorts' reads take the players installed within the days, to the millisecond of the
// first and the last day, and nobody of another game.
TEST_F(SqliteStoreTest, TheCohortsReadsTakeThePlayersInstalledWithinTheDays) {
  constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;
  store->AddGame(1, SecretDigest::Make("k"));
  store->AddGame(2, SecretDigest::Make("k"));
  std::int64_t before = store->FindOrCreatePlayer(1, Device("before"), kFirst * kDay - 1);
  std::int64_t first = store->FindOrCreatePlayer(1, Device("first"), kFirst * kDay);
  std::int64_t last = store->FindOrCreatePlayer(1, Device("last"), (kFirst + 2) * kDay - 1);
  std::int64_t after = store->FindOrCreatePlayer(1, Device("after"), (kFirst + 2) * kDay);
  std::int64_t other = store->FindOrCreatePlayer(2, Device("first"), kFirst * kDay);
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
  EXPECT_EQ(store->ActivityOfInstalls(1, kFirst, kFirst + 1, kFirst, kFirst + 2), activity);
}

// A day keeps the client of its last handshake; a report on a day without one puts the day
// down to the player's latest client. A store from before the clients and games of days has
// each day put down to the player's latest client and its game when it opens.
TEST_F(SqliteStoreTest, EachDayKeepsTheClientThePlayerRanThatDay) {
  constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;
  store->AddGame(1, SecretDigest::Make("k"));
  DeviceFacts facts = Device("d");
  facts.clientVersion = "1.3";
  std::int64_t player = store->FindOrCreatePlayer(1, facts, kFirst * kDay);
  std::int64_t other = store->FindOrCreatePlayer(1, Device("e"), kFirst * kDay + 9);
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, (kFirst + 1) * kDay);
  store->AddSessionRecords(player, {{"b", 5, "{}", 0}}, (kFirst + 2) * kDay);
  facts.clientVersion = "1.4";
  store->FindOrCreatePlayer(1, facts, (kFirst + 2) * kDay + 1);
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
  std::ranges::sort(activity, {}, [&](const tracker::PlayerDay& day) {
    return std::pair(day.playerId != player, day.day);
  });
  EXPECT_EQ(activity, expected);
  EXPECT_EQ(store->InstallsPerDayByClient(1, kFirst, kFirst + 3),
            (std::vector<tracker::ClientInstalls>{{kFirst, "1.3", 2, 1}, {kFirst, "1.4", 2, 1}}));
  EXPECT_TRUE(store->InstallsPerDayByClient(1, kFirst + 1, kFirst + 3).empty());

  store.reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "ALTER TABLE activity_days DROP COLUMN client_version; "
                           "ALTER TABLE activity_days DROP COLUMN platform; "
                           "ALTER TABLE activity_days DROP COLUMN game_id;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  store = std::make_unique<SqliteStore>(path);
  auto reopened = store->Activity(1, kFirst, kFirst + 3);
  EXPECT_EQ(reopened.size(), expected.size());
  for (const tracker::PlayerDay& day : reopened) {
    EXPECT_EQ(day.clientVersion, "1.4");
    EXPECT_EQ(day.platform, day.playerId == player ? 1 : 2);
  }
}

// The progress of a day is what was received that day, summed per step and status; an upload
// seen before adds nothing, and no other game's player is among it.
TEST_F(SqliteStoreTest, ProgressIsKeptByTheDayItWasReceived) {
  constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;
  store->AddGame(1, SecretDigest::Make("k"));
  store->AddGame(2, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  std::int64_t other = store->FindOrCreatePlayer(2, Device("d"), kFirst * kDay);
  store->AddProgress(player, "u1", {{"L001", 1, 1, 10}, {"L001", 0, 1, 4}}, kFirst * kDay);
  store->AddProgress(player, "u2", {{"L001", 1, 1, 5}}, (kFirst + 1) * kDay - 1);
  store->AddProgress(player, "u2", {{"L001", 1, 1, 5}}, (kFirst + 1) * kDay - 1);
  store->AddProgress(player, std::nullopt, {{"L002", 1, 1, 30}}, (kFirst + 1) * kDay);
  store->AddProgress(other, std::nullopt, {{"L001", 1, 1, 7}}, kFirst * kDay);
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
// unreadable list is counted apart, a record of no watched advert not at all; a store from
// before them has them added up when it opens.
TEST_F(SqliteStoreTest, AdvertDaysAreKeptAsRecordsArriveAndMadeForAnOlderStore) {
  constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;
  const std::string list =
      R"({"impressionDataList":[{"f":"banner","n":"admob","c":2,"r":0.5},{"n":"unity","c":1}]})";
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"b", 5, "not json", 1}}, kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"a", 60, list, 3}, {"c", 9, list, 0}},
                           (kFirst + 1) * kDay);
  auto days = [&] {
    std::vector<std::tuple<std::int64_t, std::string, std::string, std::int64_t, double>> rows;
    for (const tracker::AdDay& day : store->AdDays(1, kFirst, kFirst + 1)) {
      rows.emplace_back(day.day, day.format.value_or("?"), day.network, day.impressions,
                        day.revenue);
    }
    return rows;
  };
  const decltype(days()) expected = {{kFirst, "", "unity", 2, 0.0},
                                     {kFirst, "banner", "admob", 4, 1.0},
                                     {kFirst, "?", "", 1, 0.0}};
  EXPECT_EQ(days(), expected);

  store.reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE ad_days", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  store = std::make_unique<SqliteStore>(path);
  EXPECT_EQ(days(), expected);
}

TEST_F(SqliteStoreTest, AGameIsAddedOnceAndChangedPieceByPiece) {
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
  EXPECT_THROW(store->ChangeGame(8, GameChange{}), StoreError);
}

TEST_F(SqliteStoreTest, APlayerIsFoundByGameAndDevice) {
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
}

TEST_F(SqliteStoreTest, NewPlayersGetRandomIdsThatJavaScriptReadsExactly) {
  store->AddGame(1, SecretDigest::Make("a"));
  SqliteStore server(path);  // the server's own id source
  std::set<std::int64_t> ids;
  for (int device = 0; device < 50; ++device) {
    std::int64_t id = server.FindOrCreatePlayer(1, Device("d" + std::to_string(device)), 1);
    EXPECT_GE(id, 1);
    EXPECT_LT(id, std::int64_t{1} << 53);
    ids.insert(id);
  }
  ASSERT_EQ(ids.size(), 50u);
  // Ids in sequence would lie within 50 of each other; random ones spread over 2^53.
  EXPECT_GT(*ids.rbegin() - *ids.begin(), std::int64_t{1} << 40);
}

TEST_F(SqliteStoreTest, ATakenIdIsDrawnAgainAndAStoresOldIdsAreKept) {
  store->AddGame(1, SecretDigest::Make("a"));
  std::int64_t old = store->FindOrCreatePlayer(1, Device("old"), 1);  // 1, as ids once were
  std::deque<std::int64_t> draws{old, 0, 9, 9, 12};
  SqliteStore server(path, [&draws] {
    std::int64_t next = draws.front();
    draws.pop_front();
    return next;
  });
  EXPECT_EQ(server.FindOrCreatePlayer(1, Device("old"), 2), old);
  EXPECT_TRUE(server.HasPlayer(1, old));
  EXPECT_EQ(server.FindOrCreatePlayer(1, Device("new-1"), 2), 9) << "taken, then 0, then 9";
  EXPECT_EQ(server.FindOrCreatePlayer(1, Device("new-2"), 2), 12);
  EXPECT_TRUE(draws.empty());

  SqliteStore unlucky(path, [old] { return old; });
  EXPECT_THROW(unlucky.FindOrCreatePlayer(1, Device("new-3"), 3), StoreError);
  EXPECT_EQ(store->FindOrCreatePlayer(1, Device("new-3"), 3), 2) << "the failed draw made nobody";
}

TEST_F(SqliteStoreTest, TheModelsOwnQualityLevelComesBeforeTheOneForEveryModel) {
  store->AddGame(1, SecretDigest::Make("a"));
  EXPECT_FALSE(store->QualityLevel(1, "Pixel"));
  store->SetQualityLevel(1, "*", 9, "test", 0);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 9);
  store->SetQualityLevel(1, "Pixel", 4, "test", 0);
  store->SetQualityLevel(1, "Pixel", 5, "test", 0);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 5);
  EXPECT_EQ(store->QualityLevel(1, "Other"), 9);
  EXPECT_THROW(store->SetQualityLevel(2, "*", 1, "test", 0), StoreError);
}

TEST_F(SqliteStoreTest, ChangesMadeThroughAnotherConnectionAreSeenAtOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  SqliteStore admin(path);
  GameChange change;
  change.gameSettings = R"({"x":true})";
  admin.ChangeGame(1, change);
  admin.SetFault(*Fault::Parse("delay:12"));
  EXPECT_EQ(store->FindGame(1)->gameSettings, R"({"x":true})");
  EXPECT_EQ(store->CurrentFault(), *Fault::Parse("delay:12"));
  admin.SetFault({});
  EXPECT_EQ(store->CurrentFault(), Fault{});
}

TEST_F(SqliteStoreTest, ServersOnOneFileWriteAtOnceWithoutLosingAWrite) {
  store->AddGame(1, SecretDigest::Make("a"));
  constexpr int kServers = 4;
  constexpr int kDevices = 40;
  std::vector<std::thread> servers;
  std::atomic<int> failures = 0;
  std::mutex playersMutex;
  std::set<std::int64_t> players;
  for (int server = 0; server < kServers; ++server) {
    servers.emplace_back([this, server, &failures, &playersMutex, &players] {
      try {
        SqliteStore own(path);
        for (int device = 0; device < kDevices; ++device) {
          std::int64_t player = own.FindOrCreatePlayer(
              1, Device("d" + std::to_string(device % 10) + "-" + std::to_string(server)), 1);
          own.AddSessionRecords(player, {{"k" + std::to_string(device), 1, "{}", 0}}, 1000);
          std::lock_guard lock(playersMutex);
          players.insert(player);
        }
      } catch (const StoreError&) {
        ++failures;
      }
    });
  }
  for (std::thread& server : servers) server.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(players.size(), static_cast<std::size_t>(kServers * 10));
  std::int64_t seconds = 0;
  for (std::int64_t player : players) {
    ASSERT_TRUE(store->HasPlayer(1, player)) << player;
    seconds += store->Report(1, player)->sessionSeconds;
  }
  EXPECT_EQ(seconds, kServers * kDevices);
}

TEST_F(SqliteStoreTest, AFileThatIsNoDatabaseIsRefusedWithItsName) {
  std::string other = path + ".bad";
  std::ofstream(other) << "this is not an SQLite file, not even close to one, and long enough";
  try {
    SqliteStore bad(other);
    ADD_FAILURE() << "a garbage file was opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find(other), std::string::npos) << error.what();
  }
}

TEST_F(SqliteStoreTest, ACountedFaultEndsByItselfAndAnEndpointFaultHitsOnlyItsEndpoint) {
  Fault once = *Fault::Parse("500");
  once.endpoint = "updateSessionData";
  once.remaining = 2;
  store->SetFault(once);
  EXPECT_EQ(store->CurrentFault().Describe(), "500 endpoint=updateSessionData count=2");
  EXPECT_EQ(store->TakeFault("initialize").mode, Fault::Mode::None);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::ServerError);
  EXPECT_EQ(store->CurrentFault().remaining, 1);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::ServerError);
  EXPECT_EQ(store->TakeFault("updateSessionData").mode, Fault::Mode::None);
  EXPECT_EQ(store->CurrentFault().Describe(), "none");

  store->SetFault(*Fault::Parse("garbage"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store->TakeFault("initialize").mode, Fault::Mode::Garbage);
}

TEST(FaultTest, ModesAreReadAndWrittenAsTheCommandTakesThem) {
  for (const char* text : {"none", "500", "garbage", "delay:0", "delay:30", "delay:3600", "huge:1",
                           "huge:67108864", "huge:1073741824"}) {
    auto fault = Fault::Parse(text);
    ASSERT_TRUE(fault) << text;
    EXPECT_EQ(fault->ToString(), text);
  }
  for (const char* text : {"", "404", "delay", "delay:", "delay:-1", "delay:3601", "delay:1s",
                           "huge:", "huge:0", "huge:1073741825", "huge:1k"}) {
    EXPECT_FALSE(Fault::Parse(text)) << text;
  }
}

TEST(FaultTest, AHugeAnswerIsAJsonObjectOfExactlyTheLengthAsked) {
  for (const std::int64_t bytes : {std::int64_t{40}, std::int64_t{1} << 20}) {
    const std::string body = Fault::HugeBody(bytes);
    EXPECT_EQ(static_cast<std::int64_t>(body.size()), bytes);
    EXPECT_TRUE(body.starts_with(R"({"ServerReturnCode":0,"padding":"x)"));
    EXPECT_TRUE(body.ends_with(R"(x"})"));
  }
}

}  // namespace
}  // namespace makiru::tracker_test
