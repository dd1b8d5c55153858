// What only the PostgreSQL store does: survive its server going away and coming back, and keep
// a password out of every message.

#include "tracker/PgStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "StoreKinds.h"
#include "tracker/StoreMigrations.h"

namespace makiru::tracker_test {
namespace {

using tracker::SecretDigest;
using tracker::StoreError;

// A cluster of the test's own, which it may stop and start (tests/support/pg_cluster.bash).
class OwnCluster {
 public:
  OwnCluster() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pg-test-XXXXXX").string();
    _folder = mkdtemp(pattern.data());
    _folder /= "cluster";
    Script("start");
    std::ifstream(_folder / "port") >> _port;
  }
  ~OwnCluster() {
    Script("stop");
    std::filesystem::remove_all(_folder.parent_path());
  }
  void Script(const std::string& command) {
    const auto script =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "pg_cluster.bash";
    const std::string line =
        "bash '" + script.string() + "' " + command + " '" + _folder.string() + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  std::string Url() const {
    setenv("PGPASSFILE", (_folder / "pgpass").c_str(), 1);
    return "postgresql://makiru@127.0.0.1:" + _port + "/postgres";
  }

 private:
  std::filesystem::path _folder;
  std::string _port;
};

// While the server is away every call throws StoreError (the service answers it as a failure
// of the store); once it is back, the store connects again by itself.
TEST(PgStoreTest, CallsFailWhilePostgresIsAwayAndWorkAgainOnceItIsBack) {
  OwnCluster cluster;
  tracker::PgStore store(cluster.Url());
  store.AddGame(1, SecretDigest::Make("k"));
  ASSERT_TRUE(store.FindGame(1));

  EXPECT_NO_THROW(store.Ping());

  cluster.Script("pause");
  for (int call = 0; call < 3; ++call) EXPECT_THROW(store.FindGame(1), StoreError) << call;
  EXPECT_THROW(store.AddGame(2, SecretDigest::Make("k")), StoreError);
  EXPECT_THROW(store.Ping(), StoreError) << "the health check sees it too";
  cluster.Script("resume");
  EXPECT_NO_THROW(store.Ping());
  EXPECT_TRUE(store.FindGame(1));
  store.AddGame(2, SecretDigest::Make("k"));

  // A restart between two calls: the pool's connections, closed by the server, are found out
  // before use, and no call hears of it.
  cluster.Script("restart");
  EXPECT_TRUE(store.FindGame(2));
  store.AddGame(3, SecretDigest::Make("k"));
}

// A database of the first schema (as the first program with numbered migrations made it) is
// brought up to date by the later migrations, keeping its rows.
TEST(PgStoreTest, ADatabaseOfAnOlderSchemaIsMigratedWithoutLoss) {
  TempDatabase database(StoreKind::Postgres);
  {
    auto store = database.Open();
    store->AddGame(1, SecretDigest::Make("k"));
    tracker::DeviceFacts facts;
    facts.deviceId = "d";
    facts.clientVersion = "1.3";
    facts.platform = 2;
    std::int64_t player = store->FindOrCreatePlayer(1, facts, 5 * tracker::kDayMs);
    store->AddSessionRecords(player, {{"k", 40, "{}", 0}}, 5 * tracker::kDayMs);
    store->SetQualityLevel(1, "*", 3, "test", 7);
  }
  database.Execute(
      "ALTER TABLE settings_versions DROP COLUMN experiment; "
      "ALTER TABLE activity_days DROP COLUMN client_version, DROP COLUMN platform, "
      "DROP COLUMN game_id; "
      "DROP TABLE progress_days; DELETE FROM schema_migrations WHERE version > 1");
  auto store = database.Open();
  EXPECT_EQ(database.Number("SELECT max(version) FROM schema_migrations"),
            tracker::kStoreSchemaVersion);
  EXPECT_EQ(store->PlayerCount(1), 1);
  auto days = store->Activity(1, 5, 5);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].seconds, 40);
  EXPECT_EQ(days[0].clientVersion, "1.3") << "the day put down to the player's client";
  EXPECT_EQ(days[0].platform, 2);
  auto versions = store->SettingsVersions(1);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].qualityLevels, R"({"*":3})");
  EXPECT_FALSE(versions[0].experiment);
}

TEST(PgStoreTest, APasswordIsNeverShown) {
  const struct {
    const char* db;
    const char* shown;
  } kCases[] = {
      {"postgresql://tracker:s3cret@db:5432/t", "postgresql://tracker:***@db:5432/t"},
      {"postgres://tracker:s3cret@db/t?sslmode=require",
       "postgres://tracker:***@db/t?sslmode=require"},
      {"postgresql://tracker@db/t?sslmode=require&password=s3cret&x=1",
       "postgresql://tracker@db/t?sslmode=require&password=***&x=1"},
      {"postgresql://tracker@db:5432/t", "postgresql://tracker@db:5432/t"},
      {"tracker.db", "tracker.db"},
      {"odd:name@file.db", "odd:name@file.db"},
  };
  for (const auto& c : kCases) EXPECT_EQ(tracker::RedactedStoreName(c.db), c.shown) << c.db;

  // A refused login names the store without the password the URL carried.
  const std::string url = TestClusterUrl("postgres");
  const std::string withPassword =
      "postgresql://makiru:wrong-s3cret@" + url.substr(url.find('@') + 1);
  try {
    tracker::PgStore store(withPassword);
    ADD_FAILURE() << "a wrong password was taken";
  } catch (const StoreError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("wrong-s3cret"), std::string::npos) << message;
    EXPECT_NE(message.find("makiru:***@127.0.0.1"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace makiru::tracker_test
