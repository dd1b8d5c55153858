#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Console.h"

namespace makiru {
namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("kvstore-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }
  std::filesystem::path File() const { return _dir / "save.db"; }

  std::filesystem::path _dir;
};

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypesAcrossReopening) {
  {
    KeyValueStore store(File());
    store.SetInt("level", 5);
    store.SetFloat("money", 12.5f);
    store.SetString("list", "{\"_list\":[8,11]}");
    store.SetBool("sound", true);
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

// A process killed while it saves leaves either the previous or the next save, never a mix.
TEST_F(KeyValueStoreTest, KillingTheWriterLeavesTheLastCompleteSave) {
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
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
      if (::write(progress[1], &n, sizeof n) != sizeof n) ::_exit(1);
    }
  }
  ::close(progress[1]);
  int seen = 0;
  while (seen < 200 && ::read(progress[0], &seen, sizeof seen) == sizeof seen) {
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(progress[0]);

  Console::Capture capture;
  KeyValueStore store(File());
  EXPECT_TRUE(store.SetAsidePath().empty()) << "the store must open after a kill";
  const int a = store.GetInt("a");
  EXPECT_GE(a, seen);
  EXPECT_EQ(store.GetString("b"), std::to_string(a));
  EXPECT_EQ(store.GetLong("c"), a);
}

}  // namespace
}  // namespace makiru
