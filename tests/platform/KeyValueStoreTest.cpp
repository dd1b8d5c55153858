/*
 * Exercises KeyValueStore against real SQLite files: typed reads, when writes reach the disk, and
 * what happens when the file is garbage, refuses writes, lacks its unique key, is locked or loses
 * its writer mid-save. The fixture gives each test an empty directory, and results are mostly
 * checked through a second store opened on the same path, so that they come from the file and not
 * from memory. Faults are caused from outside with raw sqlite3 calls or a killed child process.
 * Where messages matter, a Console::Capture is created before the action that prints them.
 */
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include <iterator>

#include "platform/Console.h"

namespace makiru {
namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run in parallel processes out of each other's
  // files. Removing the directory first clears what a crashed run with the same id may have left,
  // since TearDown did not run then.
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("kvstore-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }
  std::filesystem::path File() const { return _dir / "save.db"; }
  std::filesystem::path Side(const char* suffix) const {
    std::filesystem::path side = File();
    // Appending with += adds no separator, so "-wal" gives save.db-wal, the name SQLite uses for
    // its log; the / operator would look for a file inside save.db.
    side += suffix;
    return side;
  }
  std::string Bytes(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // SQL run on the file through a connection of its own, as another program would.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it, and the connection is closed before the
    // assertion, which returns from here on failure and would otherwise leave the file open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }
  void SaveLevel3() {
    KeyValueStore store(File());
    store.SetInt("PlayerLevel", 3);
    store.SetFloat("Money", 12345.5f);
    ASSERT_TRUE(store.Save());
  }

  std::filesystem::path _dir;
};

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypesAcrossReopening) {
  {
    KeyValueStore store(File());
    store.SetInt("level", 5);
    store.SetFloat("money", 12.5f);
    store.SetString("list", "{\"_list\":[8,11]}");
    store.SetBool("sound", true);
    // Too large for 32 bits, so a store that narrowed longs to int would fail here.
    store.SetLong("ticks", 638000000000000000LL);
    store.SetInt("doomed", 1);
    store.DeleteKey("doomed");
    EXPECT_TRUE(store.Save());
  }
  KeyValueStore store(File());
  EXPECT_EQ(store.GetInt("level"), 5);
  EXPECT_EQ(store.GetFloat("money"), 12.5f);
  EXPECT_EQ(store.GetString("list"), "{\"_list\":[8,11]}");
  EXPECT_TRUE(store.GetBool("sound"));
  EXPECT_EQ(store.GetInt("sound"), 1) << "booleans are ints";
  EXPECT_EQ(store.GetLong("ticks"), 638000000000000000LL);
  EXPECT_FALSE(store.HasKey("doomed"));
  // A value reads as another type only where it converts exactly; otherwise, or for a
  // missing key, the fallback.
  EXPECT_EQ(store.GetFloat("level", -1), 5.0f);
  // 12.5 has no exact int, so the fallback comes back rather than a rounded 12, while the int 5
  // above does convert to 5.0f.
  EXPECT_EQ(store.GetInt("money", -1), -1);
  EXPECT_EQ(store.GetString("money", "none"), "none");
  EXPECT_EQ(store.GetInt("missing", 7), 7);
}

TEST_F(KeyValueStoreTest, WritesReachTheFileOnlyWhenSaved) {
  KeyValueStore store(File());
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  store.SetInt("a", 2);
  {
    // Opened while the first store is still alive with an unsaved 2, so reading 1 shows that the
    // change has not reached the file.
    KeyValueStore reader(File());
    EXPECT_EQ(reader.GetInt("a"), 1);
  }
  ASSERT_TRUE(store.Save());
  KeyValueStore reader(File());
  EXPECT_EQ(reader.GetInt("a"), 2);
}

TEST_F(KeyValueStoreTest, AFileOfGarbageIsSetAsideAndAFreshStoreStarted) {
  {
    std::ofstream garbage(File(), std::ios::binary);
    // A repeatable byte pattern (0, 131, 11, ...) that does not start with the header text of an
    // SQLite database.
    for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>((i * 131) % 251));
  }
  Console::Capture capture;
  KeyValueStore store(File());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].channel, ConsoleChannel::Error);
  EXPECT_NE(capture.Lines()[0].text.find("is not a readable store"), std::string::npos);
  EXPECT_EQ(store.SetAsidePath(), _dir / "save.db.corrupt-1");
  EXPECT_EQ(std::filesystem::file_size(store.SetAsidePath()), 4096u) << "the old file is kept";
  store.SetInt("fresh", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(KeyValueStore(File()).GetInt("fresh"), 1);
}

TEST_F(KeyValueStoreTest, AFailedSaveSaysWhatSQLiteSaidAndIsRetriedUntilItSucceeds) {
  KeyValueStore store(File());
  store.SetInt("level", 1);
  ASSERT_TRUE(store.Save());
  // The trigger fires on updates only, which is why a row for "level" had to be saved first: a
  // plain insert of a new key would pass.
  Sql("CREATE TRIGGER refuse BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'no writes here'); END");

  Console::Capture capture;
  store.SetInt("level", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(capture.Lines().size(), 1u) << "a run of failures is said once";
  EXPECT_EQ(capture.Lines()[0].text, "KeyValueStore: cannot save to " + File().string() +
                                         ": no writes here; progress stays in memory and the "
                                         "save is retried");
  EXPECT_TRUE(store.HasPendingWrites());

  Sql("DROP TRIGGER refuse");
  // Nothing is set again before this call, so the 2 read back below can only be the value kept
  // pending through both failures.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(capture.Lines().back().text,
            "KeyValueStore: saving to " + File().string() + " works again");
  EXPECT_EQ(KeyValueStore(File()).GetInt("level"), 2);
}

// Every save into a kv table without a unique key failed; the table is rebuilt with one.
TEST_F(KeyValueStoreTest, ATableWithoutItsKeyIsRebuiltKeepingItsRows) {
  // Without a unique key the table accepts PlayerLevel twice: four rows but three distinct keys,
  // the count the rebuild message reports.
  Sql("CREATE TABLE kv (key TEXT, kind INTEGER, value);"
      "INSERT INTO kv VALUES ('PlayerLevel', 0, 2), ('PlayerLevel', 0, 3), ('Money', 1, 12.5),"
      "('Odd', 7, x'00ff')");
  Console::Capture capture;
  {
    KeyValueStore store(File());
    EXPECT_EQ(store.Access(), StoreAccess::ReadWrite);
    EXPECT_EQ(store.GetInt("PlayerLevel"), 3) << "the last row of a key wins";
    EXPECT_EQ(store.GetFloat("Money"), 12.5f);
    EXPECT_EQ(store.DescribeValue("Odd"), "a blob of 2 bytes");
    store.SetInt("PlayerLevel", 4);
    EXPECT_TRUE(store.Save());
  }
  ASSERT_FALSE(capture.Lines().empty());
  EXPECT_NE(capture.Lines()[0].text.find("rebuilt the table with one, keeping its 3 keys"),
            std::string::npos);
  KeyValueStore store(File());
  EXPECT_EQ(store.GetInt("PlayerLevel"), 4);
  EXPECT_TRUE(store.HasKey("Odd")) << "a row of an unknown kind is kept";
}

// Another program holds the file: the values are played, nothing is saved, nothing is touched.
TEST_F(KeyValueStoreTest, ALockedFileIsPlayedReadOnlyAndLeftAlone) {
  SaveLevel3();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode is what
  // shuts other connections out. The update stays uncommitted, so the store below must read
  // 12345.5 and not 9.
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "UPDATE kv SET value = 9 WHERE key = 'Money'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Taken after the holder's update has begun, so any later difference would come from the store.
  // The store is also destroyed before the comparison, which covers its closing as well.
  const std::string before = Bytes(File());
  ASSERT_TRUE(std::filesystem::exists(Side("-wal")));
  {
    Console::Capture capture;
    KeyValueStore store(File());
    EXPECT_EQ(store.Access(), StoreAccess::ReadOnly);
    EXPECT_EQ(store.GetInt("PlayerLevel"), 3);
    EXPECT_EQ(store.GetFloat("Money"), 12345.5f);
    EXPECT_EQ(store.Problem(), "locked by another program: database is locked");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text,
              "KeyValueStore: progress cannot be saved to " + File().string() +
                  " this run (locked by another program: database is locked); playing the "
                  "values read from it");
    store.SetInt("PlayerLevel", 4);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.SetAsidePath().empty());
  }
  EXPECT_EQ(Bytes(File()), before);
  EXPECT_TRUE(std::filesystem::exists(Side("-wal"))) << "the holder's log was deleted";
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(KeyValueStore(File()).GetFloat("Money"), 9.0f) << "the holder's save was lost";
}

// A process killed while it saves leaves either the previous or the next save, never a mix.
TEST_F(KeyValueStoreTest, KillingTheWriterLeavesTheLastCompleteSave) {
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  // The fork comes before this test opens any store, because an SQLite connection must not be
  // carried into a child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(progress[0]);
    KeyValueStore store(File());
    for (int n = 1;; ++n) {
      store.SetInt("a", n);
      store.SetString("b", std::to_string(n));
      store.SetLong("c", n);
      store.Save();
      // The number is sent after Save returns, so the parent counts only finished saves. _exit
      // leaves without running the fixture's TearDown, which would delete the directory under the
      // parent.
      if (::write(progress[1], &n, sizeof n) != sizeof n) ::_exit(1);
    }
  }
  ::close(progress[1]);
  int seen = 0;
  // Ends after save 200, or earlier at end of file if the child dies; that end is seen only
  // because the parent has closed its own write end.
  while (seen < 200 && ::read(progress[0], &seen, sizeof seen) == sizeof seen) {
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(progress[0]);

  Console::Capture capture;
  KeyValueStore store(File());
  EXPECT_TRUE(store.SetAsidePath().empty()) << "the store must open after a kill";
  const int a = store.GetInt("a");
  // The child may have saved further than the last number read: with 200 seen and a kill during
  // save 205, the file holds 204 or 205, and the other two keys must agree with it.
  EXPECT_GE(a, seen);
  EXPECT_EQ(store.GetString("b"), std::to_string(a));
  EXPECT_EQ(store.GetLong("c"), a);
}

}  // namespace
}  // namespace makiru
