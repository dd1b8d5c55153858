#include "persistence/LevelCompletionRecord.h"

#include <gtest/gtest.h>

#include <limits>

#include "PersistenceTestSupport.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"

namespace makiru {
namespace {

using test::StoreTest;

constexpr int kHighest = std::numeric_limits<int>::max();

// A level bought out: the count upgrades all bought, an ingredient collected, money to spare.
class LevelCompletionRecordTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PlayerStats::Initialize(PlayerData::Stats());
    PlayerData::SetPlayerLevel(4);
    PlayerData::SetCurrentCountLevel(14);
    PlayerData::SetCurrentSpeedLevel(6);
    PlayerData::CurrentIngredients().Add(IngredientType::Salmon);
    PlayerData::SetMoney(7'000'000);
    PlayerStats::SaveDirtyStats();
  }
  // What a kill leaves is the file: a new launch reads it and finishes what it finds.
  void KillAndRestart() {
    Relaunch();
    PlayerStats::Initialize(PlayerData::Stats());
    LevelCompletionRecord::FinishInterrupted();
  }
  void Pay() {
    PlayerData::SetMoney(PlayerData::Money() - 6'500'000);
    LevelCompletionRecord::Begin(PlayerData::PlayerLevel());
  }
  void ExpectNextLevel(int level) {
    EXPECT_EQ(PlayerData::PlayerLevel(), level);
    EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
    EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 1);
    EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);
    EXPECT_EQ(PlayerData::Money(), 500'000.0f);
    EXPECT_FALSE(LevelCompletionRecord::Pending());
  }
};

TEST_F(LevelCompletionRecordTest, ThePaymentAndTheMarkAreSavedTogetherAtOnce) {
  Pay();
  KillAndRestart();
  ExpectNextLevel(5);
}

// The upgrades are reset 1.1 s after the completion and the level advances when the game-over
// panel is done; a kill after either one still finishes the other, and only that.
TEST_F(LevelCompletionRecordTest, AKillBetweenTheClosingStepsFinishesTheOtherOne) {
  Pay();
  PlayerData::ResetUpgradeLevels();
  LevelCompletionRecord::UpgradesReset();
  EXPECT_EQ(LevelCompletionRecord::Pending(), 4);
  KillAndRestart();
  ExpectNextLevel(5);
}

TEST_F(LevelCompletionRecordTest, TheStepsMayComeInEitherOrder) {
  Pay();
  LevelCompletionRecord::Advance();
  EXPECT_EQ(LevelCompletionRecord::Pending(), 4) << "the upgrades are not reset yet";
  KillAndRestart();
  ExpectNextLevel(5);

  Pay();
  LevelCompletionRecord::Advance();
  PlayerData::ResetUpgradeLevels();
  LevelCompletionRecord::UpgradesReset();
  EXPECT_FALSE(LevelCompletionRecord::Pending());
  // Nothing is left for a restart to do: the next level is played as saved.
  PlayerData::SetCurrentCountLevel(3);
  PlayerStats::SaveDirtyStats();
  KillAndRestart();
  EXPECT_EQ(PlayerData::PlayerLevel(), 6);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 3);
}

TEST_F(LevelCompletionRecordTest, TheHighestLevelStaysTheHighest) {
  PlayerData::SetPlayerLevel(kHighest);
  Console::Capture capture;
  Pay();
  LevelCompletionRecord::Advance();
  EXPECT_EQ(PlayerData::PlayerLevel(), kHighest);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text,
            "LevelCompletionRecord: the player level is at its highest (2147483647) and stays "
            "there");
  // An interrupted completion of the highest level does not overflow either.
  Pay();
  KillAndRestart();
  EXPECT_EQ(PlayerData::PlayerLevel(), kHighest);
}

TEST_F(LevelCompletionRecordTest, AMarkThatIsNoLevelIsDroppedWithAWarning) {
  Store().SetString("LevelCompletion.Level", "soon");
  Store().Save();
  Console::Capture capture;
  KillAndRestart();
  EXPECT_EQ(PlayerData::PlayerLevel(), 4);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 14);
  EXPECT_FALSE(Store().HasKey("LevelCompletion.Level"));
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Warning,
                               "LevelCompletionRecord: the saved completion mark \"soon\" is no "
                               "level; dropped it"));
}

}  // namespace
}  // namespace makiru
