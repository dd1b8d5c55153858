#include "tracker/SqliteStore.h"

#include <gtest/gtest.h>

#include <fstream>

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

TEST_F(SqliteStoreTest, TheModelsOwnQualityLevelComesBeforeTheOneForEveryModel) {
  store->AddGame(1, SecretDigest::Make("a"));
  EXPECT_FALSE(store->QualityLevel(1, "Pixel"));
  store->SetQualityLevel(1, "*", 9);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 9);
  store->SetQualityLevel(1, "Pixel", 4);
  store->SetQualityLevel(1, "Pixel", 5);
  EXPECT_EQ(store->QualityLevel(1, "Pixel"), 5);
  EXPECT_EQ(store->QualityLevel(1, "Other"), 9);
  EXPECT_THROW(store->SetQualityLevel(2, "*", 1), StoreError);
}

TEST_F(SqliteStoreTest, ChangesMadeThroughAnotherConnectionAreSeenAtOnce) {
  store->AddGame(1, SecretDigest::Make("a"));
  SqliteStore admin(path);
  GameChange change;
  change.gameSettings = R"({"x":true})";
  admin.ChangeGame(1, change);
  admin.SetFault({Fault::Mode::Delay, 12});
  EXPECT_EQ(store->FindGame(1)->gameSettings, R"({"x":true})");
  EXPECT_EQ(store->CurrentFault(), (Fault{Fault::Mode::Delay, 12}));
  admin.SetFault({});
  EXPECT_EQ(store->CurrentFault(), Fault{});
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

TEST(FaultTest, ModesAreReadAndWrittenAsTheCommandTakesThem) {
  for (const char* text : {"none", "500", "garbage", "delay:0", "delay:30", "delay:3600"}) {
    auto fault = Fault::Parse(text);
    ASSERT_TRUE(fault) << text;
    EXPECT_EQ(fault->ToString(), text);
  }
  for (const char* text : {"", "404", "delay", "delay:", "delay:-1", "delay:3601", "delay:1s"}) {
    EXPECT_FALSE(Fault::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace makiru::tracker_test
