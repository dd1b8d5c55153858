// A level's completion stopped at any frame, from the purchase of the level-complete button to
// the next level's first frame: the save data as the file holds it after every frame is what
// a kill at that moment leaves, and every such snapshot must restart either before the
// purchase with the money unspent, or on the next level with fresh upgrades.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Game.h"
#include "game/EconomyController.h"
#include "game/InGameController.h"
#include "persistence/LevelCompletionRecord.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "tracking/ZelAnalyticsController.h"

namespace makiru {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 30;
constexpr float kStartMoney = 10'000'000;  // more than the button's price
constexpr float kPrice = 6'500'000;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files a kill leaves: the database and its log (the log's index is rebuilt from them).
using StoreFiles = std::pair<std::string, std::string>;

StoreFiles ReadStoreFiles(const fs::path& dir) {
  return {ReadBytes(dir / "save.db"), ReadBytes(dir / "save.db-wal")};
}

std::string LevelName(Engine& engine) {
  const auto* inGame = engine.FindObjectOfType<InGameController>();
  const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
  return level ? level->GetGameObject().Name() : std::string();
}

// Steps until a level is on screen; bounded.
GameOptions At(const fs::path& dir) {
  GameOptions options;
  options.dataDir = dir;
  return options;
}

std::string StepUntilLevel(Game& game) {
  for (int frame = 0; frame < 300 && LevelName(game.GetEngine()).empty(); ++frame)
    game.GetEngine().Step(kFrame);
  return LevelName(game.GetEngine());
}

class CompletionInterruptedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("completion-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // A save on `playerLevel` with every count upgrade bought and money for the button;
  // returns the level's number of count upgrades.
  int PrepareBoughtOutLevel(const fs::path& dir, int playerLevel) {
    // A first start writes the defaults and tells how many count upgrades the level has.
    Game game(At(dir));
    EXPECT_TRUE(game.Started());
    PlayerData::SetPlayerLevel(playerLevel);
    StepUntilLevel(game);
    for (int frame = 0; frame < 30; ++frame) game.GetEngine().Step(kFrame);
    const int slotLimit = EconomyController::GetMaxLevel(Upgrades::Count);
    EXPECT_GT(slotLimit, 1);
    PlayerData::SetMoney(kStartMoney);
    PlayerData::SetCurrentCountLevel(slotLimit);
    game.GetEngine().Quit();  // quitting saves the stats
    return slotLimit;
  }

  fs::path _dir;
  Console::Capture _quiet;
};

TEST_F(CompletionInterruptedTest,
       EveryFrameOfTheCompletionRestartsBeforeThePurchaseOrOnTheNextLevel) {
  const fs::path live = _dir / "live";
  const int slotLimit = PrepareBoughtOutLevel(live, 1);
  // The bot buys the button, claims the reward, and the next level comes; the store's files
  // are kept after every frame.
  std::vector<StoreFiles> snapshots;
  int purchaseFrame = -1;
  {
    Game game(At(live));
    Engine& engine = game.GetEngine();
    engine.SetScreenSize(1125, 2436);
    ASSERT_EQ(PlayerData::CurrentCountLevel(), slotLimit);
    AutoplayBot bot(engine);
    StoreFiles lastBefore;
    int framesOnNextLevel = 0;
    for (int frame = 0; frame < 30 * 600 && framesOnNextLevel < 2; ++frame) {
      bot.BeforeFrame(kFrame);
      engine.Step(kFrame);
      if (purchaseFrame < 0 && LevelCompletionRecord::Pending()) {
        purchaseFrame = frame;
        snapshots.push_back(lastBefore);
      }
      if (purchaseFrame >= 0)
        snapshots.push_back(ReadStoreFiles(live));
      else
        lastBefore = ReadStoreFiles(live);
      if (PlayerData::PlayerLevel() == 2 && LevelName(engine) == "Level_2") ++framesOnNextLevel;
    }
    ASSERT_GE(purchaseFrame, 0) << "the bot never bought the level-complete button";
    ASSERT_EQ(framesOnNextLevel, 2) << "the next level never came";
  }
  // The frame before the purchase restarts as before it, too.
  ASSERT_GT(snapshots.size(), 30u);

  // Restart every distinct state the frames left.
  std::map<StoreFiles, std::vector<int>> framesOf;
  for (int i = 0; i < static_cast<int>(snapshots.size()); ++i) framesOf[snapshots[i]].push_back(i);
  int before = 0, after = 0, index = 0;
  for (const auto& [files, frames] : framesOf) {
    const fs::path copy = _dir / ("snapshot-" + std::to_string(index++));
    {
      fs::create_directories(copy);
      std::ofstream(copy / "save.db", std::ios::binary) << files.first;
      if (!files.second.empty())
        std::ofstream(copy / "save.db-wal", std::ios::binary) << files.second;
    }
    Game game(At(copy));
    int firstCompletions = 0;
    ScopedConnection heard = ZelAnalyticsController::ReportSent.Add(
        [&](const std::string& name, std::optional<float>, const Json*) {
          firstCompletions += name == "FirstLevelCompleted";
        });
    const std::string level = StepUntilLevel(game);
    std::ostringstream where;
    // Snapshot 0 is the frame before the purchase.
    where << "frames " << frames.front() - 1 << ".." << frames.back() - 1
          << " after the purchase: level " << PlayerData::PlayerLevel() << ", money "
          << PlayerData::Money() << ", count " << PlayerData::CurrentCountLevel() << ", on "
          << level;
    EXPECT_FALSE(LevelCompletionRecord::Pending()) << where.str() << ": the mark stayed";
    if (PlayerData::PlayerLevel() == 1) {
      ++before;
      EXPECT_EQ(level, "Level_1") << where.str();
      EXPECT_EQ(PlayerData::CurrentCountLevel(), slotLimit) << where.str();
      EXPECT_GE(PlayerData::Money(), kStartMoney) << where.str() << ": the price was spent";
    } else {
      ++after;
      EXPECT_EQ(PlayerData::PlayerLevel(), 2) << where.str();
      EXPECT_EQ(level, "Level_2") << where.str();
      EXPECT_EQ(PlayerData::CurrentCountLevel(), 1) << where.str();
      EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 1) << where.str();
      EXPECT_EQ(PlayerData::CurrentIncomeLevel(), 1) << where.str();
      EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0) << where.str();
      EXPECT_GE(PlayerData::Money(), kStartMoney - kPrice) << where.str();
      // The first completed level reaches the analytics once, finished at start or not.
      EXPECT_TRUE(PlayerData::FirstLevelCompleted()) << where.str();
      EXPECT_EQ(game.GetEngine().Store().GetInt("tqFirstLevelCompleted", 0), 1) << where.str();
      EXPECT_LE(firstCompletions, 1) << where.str();
    }
  }
  // The sequence passes through both sides, and through the states between them.
  EXPECT_GE(before, 1);
  EXPECT_GE(after, 2) << "only the final state was seen after the purchase";
  std::cout << "restarted " << framesOf.size() << " distinct states of " << snapshots.size()
            << " frames: " << before << " before the purchase, " << after << " on the next level\n";
}

// The highest player level is completed like any other, and stays the highest.
TEST_F(CompletionInterruptedTest, TheHighestLevelIsCompletedWithoutOverflow) {
  constexpr int kHighest = std::numeric_limits<int>::max();
  const fs::path live = _dir / "live";
  PrepareBoughtOutLevel(live, kHighest);
  Game game(At(live));
  Engine& engine = game.GetEngine();
  engine.SetScreenSize(1125, 2436);
  ASSERT_EQ(PlayerData::PlayerLevel(), kHighest);
  AutoplayBot bot(engine);
  bool purchased = false;
  int frame = 0;
  for (; frame < 30 * 600 && !(purchased && !LevelCompletionRecord::Pending()); ++frame) {
    bot.BeforeFrame(kFrame);
    engine.Step(kFrame);
    purchased = purchased || LevelCompletionRecord::Pending().has_value();
  }
  ASSERT_TRUE(purchased) << "the bot never bought the level-complete button";
  ASSERT_FALSE(LevelCompletionRecord::Pending()) << "the completion never finished";
  EXPECT_EQ(PlayerData::PlayerLevel(), kHighest);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
  EXPECT_TRUE(_quiet.Contains(ConsoleChannel::Warning,
                              "LevelCompletionRecord: the player level is at its highest "
                              "(2147483647) and stays there"));
  EXPECT_FALSE(StepUntilLevel(game).empty()) << "no level after the highest";
}

}  // namespace
}  // namespace makiru
