// What only the SQLite store does: bring a file of an earlier program up to date, and refuse a
// file that is no database. Its contract with every other store is StoreContractTest's.

#include "tracker/SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "StoreKinds.h"
#include "tracker/StoreMigrations.h"

namespace makiru::tracker_test {
namespace {

using tracker::DeviceFacts;
using tracker::Fault;
using tracker::SecretDigest;
using tracker::StoreError;

// Times go into the store in milliseconds while days are counted as whole numbers, so `kFirst *
// kDay`, 1,728,000,000,000, is the first millisecond of day 20,000 and `+ 5` is still that day.
constexpr std::int64_t kDay = 86'400'000, kFirst = 20'000;

// Each test begins with a database of its own and a store already open on it, so its schema is
// current. The migration tests fill that store, close it, take the newer tables or columns away
// with SQL and open it again, which is when the migrations run.
class SqliteStoreTest : public ::testing::Test {
 protected:
  // Declared before `store` because members are destroyed in reverse order: the store has to let
  // go of the database before the database itself goes.
  TempDatabase database{StoreKind::Sqlite};
  std::unique_ptr<tracker::Store> store = database.Open(SequentialIds());
};

// Platform and client version stay at their defaults, which the clients-of-days test reads back as
// 0 and an empty string.
DeviceFacts Device(const std::string& id) {
  DeviceFacts facts;
  facts.deviceId = id;
  facts.deviceModel = "PC";
  return facts;
}

// A store from before the daily sums has them added up from its records when it opens.
TEST_F(SqliteStoreTest, AStoreFromBeforeTheDailySumsHasThemAddedUp) {
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}}, kFirst * kDay + 5);
  // The upload holds two copies of "a" and the store already has one, so just one is new, and it
  // belongs to the first day. The sums therefore come to 2 sessions and 120 seconds, then 2
  // sessions and 30 + 7 = 37 seconds. A rebuild that went by the day of the upload would differ.
  store->AddSessionRecords(player, {{"a", 60, "{}", 0}, {"a", 60, "{}", 0}, {"b", 30, "{}", 0}},
                           (kFirst + 1) * kDay);
  store->AddLegacySession(player, {.duration = 7}, (kFirst + 1) * kDay);
  // Read while the sums are still the ones kept as the reports arrived, so the rebuilt sums are
  // measured against them. The size check below keeps two empty lists from passing as equal.
  const auto expected = store->Activity(1, kFirst, kFirst + 1);
  ASSERT_EQ(expected.size(), 2u);
  store.reset();
  // Without schema_migrations the file counts as unnumbered and is migrated from the start,
  // although tables and columns of later steps are still in it. Opening has to cope with both.
  database.Execute(
      "ALTER TABLE activity_days DROP COLUMN sessions; "
      "ALTER TABLE activity_days DROP COLUMN seconds; DROP TABLE schema_migrations;");
  store = database.Open();
  EXPECT_EQ(store->Activity(1, kFirst, kFirst + 1), expected);
}

// A store from before the clients of days has each day put down to the player's latest client
// when it opens.
TEST_F(SqliteStoreTest, AStoreFromBeforeTheClientsOfDaysHasThemPutDownToTheLatestClient) {
  store->AddGame(1, SecretDigest::Make("k"));
  DeviceFacts facts = Device("d");
  facts.clientVersion = "1.3";
  std::int64_t player = store->FindOrCreatePlayer(1, facts, kFirst * kDay);
  std::int64_t other = store->FindOrCreatePlayer(1, Device("e"), kFirst * kDay);
  facts.clientVersion = "1.4";
  facts.platform = 1;
  store->FindOrCreatePlayer(1, facts, (kFirst + 1) * kDay);
  store.reset();
  // Versions 1 and 2 stay recorded, so only the steps from 3 on run again. progress_days is
  // dropped along with the two columns and has to be there again afterwards, if empty.
  database.Execute(
      "ALTER TABLE activity_days DROP COLUMN client_version; "
      "ALTER TABLE activity_days DROP COLUMN platform; DROP TABLE progress_days; "
      "DELETE FROM schema_migrations WHERE version >= 3;");
  store = database.Open();
  // The first day was really played with 1.3, but the old file no longer says so. Both days of the
  // player get 1.4 on platform 1, the client of the last handshake.
  const std::vector<tracker::PlayerDay> expected = {{player, kFirst, 0, 0, "1.4", 1},
                                                    {player, kFirst + 1, 0, 0, "1.4", 1},
                                                    {other, kFirst, 0, 0, "", 0}};
  auto activity = store->Activity(1, kFirst, kFirst + 1);
  // False sorts before true, so the rows of `player` come first, by day, and those of `other`
  // last, whichever ids the two were given.
  std::ranges::sort(activity, {}, [&](const tracker::PlayerDay& day) {
    return std::pair(day.playerId != player, day.day);
  });
  EXPECT_EQ(activity, expected);
  // The query would throw if the table had not been made again; nothing was uploaded, so it finds
  // no rows.
  EXPECT_TRUE(store->ProgressReceived(1, kFirst, kFirst + 1).empty());
}

// A store from before the days kept their game has the game of each day and of each day's
// progress filled in when it opens: each game reads its own days as before.
TEST_F(SqliteStoreTest, AStoreFromBeforeTheDaysKeptTheirGameHasThemFilledIn) {
  store->AddGame(1, SecretDigest::Make("k"));
  store->AddGame(2, SecretDigest::Make("k"));
  for (std::int64_t game : {1, 2}) {
    std::int64_t player =
        store->FindOrCreatePlayer(game, Device("d" + std::to_string(game)), kFirst * kDay);
    // The amounts grow with the game's number (60 and 120 seconds here, 9 and 18 for the step
    // L001), so a day filled in with the wrong game shows up as a wrong sum and not just as a
    // wrong count.
    store->AddSessionRecords(player, {{"a", 60 * game, "{}", 0}}, (kFirst + 1) * kDay);
    store->AddProgress(player, std::nullopt, {{"L001", 1, 1, 9 * game}, {"L002", 0, 1, 4}},
                       (kFirst + 1) * kDay);
  }
  // Sorted by the whole key, so that the comparison before and after does not hang on the order in
  // which the remade table gives its rows.
  auto progress = [&](std::int64_t game) {
    auto days = store->ProgressReceived(game, kFirst, kFirst + 1);
    std::ranges::sort(days, {}, [](const tracker::PlayerProgressDay& day) {
      return std::tuple(day.playerId, day.day, day.step.stepName, day.step.status);
    });
    return days;
  };
  const auto activity1 = store->Activity(1, kFirst, kFirst + 1);
  const auto activity2 = store->Activity(2, kFirst, kFirst + 1);
  const auto progress1 = progress(1);
  const auto progress2 = progress(2);
  ASSERT_EQ(activity1.size(), 2u);
  ASSERT_EQ(progress1.size(), 2u);
  store.reset();
  // progress_days is made anew without game_id, its rows waiting in old_days meanwhile. `INSERT
  // ... SELECT *` matches columns by position, so old_days must list them in the order of the new
  // table.
  database.Execute(
      "ALTER TABLE activity_days DROP COLUMN game_id; "
      "CREATE TABLE old_days AS SELECT day, player_id, step_name, status, step_count, "
      " step_duration FROM progress_days; "
      "DROP TABLE progress_days; "
      "CREATE TABLE progress_days (day INTEGER NOT NULL, player_id INTEGER NOT NULL, "
      " step_name TEXT NOT NULL, status INTEGER NOT NULL, step_count INTEGER NOT NULL, "
      " step_duration INTEGER NOT NULL, PRIMARY KEY (day, player_id, step_name, status)) "
      " WITHOUT ROWID; "
      "INSERT INTO progress_days SELECT * FROM old_days; DROP TABLE old_days; "
      "DELETE FROM schema_migrations WHERE version >= 4;");
  store = database.Open();
  EXPECT_EQ(store->Activity(1, kFirst, kFirst + 1), activity1);
  EXPECT_EQ(store->Activity(2, kFirst, kFirst + 1), activity2);
  EXPECT_EQ(progress(1), progress1);
  EXPECT_EQ(progress(2), progress2);
  // New days and progress keep their game.
  std::int64_t player = *store->PlayerOfDevice(1, "d1");
  // Nothing else happens on this third day: the progress upload alone must also make the player's
  // activity day, which the last check counts.
  store->AddProgress(player, std::nullopt, {{"L003", 1, 1, 5}}, (kFirst + 2) * kDay);
  EXPECT_EQ(store->ProgressReceived(1, kFirst + 2, kFirst + 2).size(), 1u);
  EXPECT_TRUE(store->ProgressReceived(2, kFirst + 2, kFirst + 2).empty());
  EXPECT_EQ(store->Activity(1, kFirst + 2, kFirst + 2).size(), 1u);
}

// Likewise the advert days.
TEST_F(SqliteStoreTest, AStoreFromBeforeTheAdvertDaysHasThemAddedUp) {
  // The second entry has neither a format nor a revenue. It still counts, under an empty format,
  // and must not be mixed up with a list that cannot be read.
  const std::string list =
      R"({"impressionDataList":[{"f":"banner","n":"admob","c":2,"r":0.5},{"n":"unity","c":1}]})";
  store->AddGame(1, SecretDigest::Make("k"));
  std::int64_t player = store->FindOrCreatePlayer(1, Device("d"), kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"b", 5, "not json", 1}}, kFirst * kDay);
  store->AddSessionRecords(player, {{"a", 60, list, 3}, {"a", 60, list, 3}}, (kFirst + 1) * kDay);
  auto days = [&] {
    std::vector<std::tuple<std::int64_t, std::string, std::string, std::int64_t, double>> rows;
    for (const tracker::AdDay& day : store->AdDays(1, kFirst, kFirst + 1)) {
      // A day row without a format stands for unreadable lists. "?" keeps it apart from the empty
      // format of a readable entry.
      rows.emplace_back(day.day, day.format.value_or("?"), day.network, day.impressions,
                        day.revenue);
    }
    return rows;
  };
  const auto expected = days();
  // Three rows and all on the first day: banner, the entry without a format, and the unreadable
  // list. The second upload adds one copy of "a", which counts on the day "a" was first received.
  ASSERT_EQ(expected.size(), 3u);
  store.reset();
  database.Execute("DROP TABLE ad_days; DROP TABLE schema_migrations;");
  store = database.Open();
  EXPECT_EQ(days(), expected);
}

// A store made by the program before the schema had numbers (every table, no version table;
// tests/tracker/data holds one, made by `demo` and the admin commands) opens without losing a
// row, and is numbered from then on.
TEST_F(SqliteStoreTest, AStoreMadeBeforeTheSchemaWasNumberedOpensWithoutLoss) {
  store.reset();
  TempDatabase old(StoreKind::Sqlite);
  // Found beside this source file by the path the compiler was given, so the source tree has to be
  // in place when the test runs.
  std::ifstream dump(std::filesystem::path(__FILE__).parent_path() / "data" /
                     "store_before_versions.sql");
  ASSERT_TRUE(dump);
  std::stringstream text;
  text << dump.rdbuf();
  old.Execute(text.str());
  const char* kTables[] = {"games",
                           "players",
                           "progress_totals",
                           "session_records",
                           "activity_days",
                           "ad_days",
                           "console_accounts",
                           "console_grants",
                           "experiments",
                           "experiment_assignments",
                           "performance_reports",
                           "settings_versions"};
  std::map<std::string, std::int64_t> before;
  for (const char* table : kTables) {
    before[table] = old.Number(std::string("SELECT count(*) FROM ") + table);
  }
  EXPECT_EQ(before["players"], 4);
  // Proves that the dump really has no version table; otherwise the test would pass without an
  // unnumbered store ever being opened.
  EXPECT_THROW(old.Number("SELECT count(*) FROM schema_migrations"), std::runtime_error);

  auto opened = old.Open();
  EXPECT_EQ(opened->PlayerCount(3), 4);
  EXPECT_EQ(opened->CurrentFault().Describe(), "500 count=3");
  EXPECT_EQ(opened->FindAccount("maker")->games, (std::vector<std::int64_t>{3}));
  EXPECT_EQ(opened->Experiments(3).size(), 1u);
  EXPECT_EQ(opened->QualityLevel(3, "PC"), 4);
  opened.reset();
  // Only the numbers of rows are compared: a migration may fill in columns of old rows, but must
  // neither lose nor add one in these tables.
  for (const char* table : kTables) {
    EXPECT_EQ(old.Number(std::string("SELECT count(*) FROM ") + table), before[table]) << table;
  }
  EXPECT_EQ(old.Number("SELECT max(version) FROM schema_migrations"), tracker::kStoreSchemaVersion);
}

TEST_F(SqliteStoreTest, AFileThatIsNoDatabaseIsRefusedWithItsName) {
  std::string other = database.Db() + ".bad";
  // The unnamed stream is destroyed at the end of this statement, so the text is written out and
  // the file closed before the store tries to open it.
  std::ofstream(other) << "this is not an SQLite file, not even close to one, and long enough";
  try {
    tracker::SqliteStore bad(other);
    ADD_FAILURE() << "a garbage file was opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find(other + " is not a tracker database"),
              std::string::npos)
        << error.what();
  }
}

// The health check asks the store a question: answered while the file is the store's, refused
// once the file has been removed or replaced under the server.
TEST_F(SqliteStoreTest, APingIsAnsweredWhileTheFileIsTheStores) {
  const std::string& path = database.Db();
  store->AddGame(1, SecretDigest::Make("k"));
  EXPECT_NO_THROW(store->Ping());
  // On POSIX systems an open file stays usable after a rename, so a query alone would still
  // succeed. The ping has to notice that the path no longer leads to the store's file.
  std::filesystem::rename(path, path + ".moved");
  EXPECT_THROW(store->Ping(), StoreError);
  tracker::SqliteStore{path};  // a new, empty store at the path is not this one either
  EXPECT_THROW(store->Ping(), StoreError);
  std::filesystem::remove(path);
  std::filesystem::rename(path + ".moved", path);
  // The refusal does not stick: once the store's own file is back at its path, the same store
  // object answers again.
  EXPECT_NO_THROW(store->Ping());
}

// Both ends of each range are accepted and their neighbours refused: a delay from 0 to 3600, a
// size from 1 to 1073741824, which is 2^30. An accepted text comes back unchanged from ToString.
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

// The fixed text around the padding takes 35 bytes, so a body of 40 has room for just 5 of
// padding. The small size would show a frame left out of the count, the large one a length that
// goes wrong with size.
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
