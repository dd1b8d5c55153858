/*
 * Checks the game's stat table and the PlayerData properties laid over it. The fixture restores
 * the default table, starts an engine on a scratch store file and hands the table to PlayerStats,
 * so the stats have been initialized before a test body runs. A property write changes the stat in
 * memory and marks it dirty if the clamped value differs; the store sees it after SaveDirtyStats.
 * Tests therefore save when they need a clean starting point, then look at values, dirty flags,
 * stored entries or the order in which events are logged.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "persistence/BoolStat.h"
#include "persistence/FloatStat.h"
#include "persistence/IntStat.h"
#include "persistence/ListStat.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "persistence/StatKeys.h"

namespace makiru {
namespace {

using test::EventProbe;
using test::StoreTest;

class PlayerDataTest : public StoreTest {
 protected:
  // The base SetUp goes first because Initialize needs the default table and the running engine,
  // whose store receives the defaults.
  void SetUp() override {
    StoreTest::SetUp();
    PlayerStats::Initialize(PlayerData::Stats());
  }
};

TEST_F(PlayerDataTest, TheTableHoldsTheGameStatsInOrderWithTheirRangesAndDefaults) {
  constexpr int IntMax = std::numeric_limits<int>::max();
  constexpr float FloatMax = std::numeric_limits<float>::max();
  struct Row {
    const char* key;
    const char* type;
    // A double holds each int and float used here exactly, so one row type serves both numeric
    // kinds. Range columns are not read for booleans, and no number column is read for the list.
    double min, max, value;
  };
  const std::vector<Row> rows = {
      {"CurrencyAmount", "Int32", 0, IntMax, 0},
      {"Money", "Single", 0, FloatMax, 0},
      {"PlayerLevel", "Int32", 1, IntMax, 1},
      {"FirstLevelCompleted", "Boolean", 0, 0, 0},
      {"Vibration", "Boolean", 0, 0, 1},
      {"SoundEnabled", "Boolean", 0, 0, 1},
      {"LeaderboardLeagueTypeIndex", "Int32", -1, IntMax, -1},
      {"LeaderboardPosition", "Int32", 1, IntMax, 1},
      {"IngredientTutorialPlayed", "Boolean", 0, 0, 0},
      {"CurrentSpeedLevel", "Int32", 1, IntMax, 1},
      {"CurrentCountLevel", "Int32", 1, IntMax, 1},
      {"CurrentIncomeLevel", "Int32", 1, IntMax, 1},
      {"LastSpeedCost", "Single", -1, 2147483648.0, -1},
      {"LastCountCost", "Single", -1, 2147483648.0, -1},
      {"LastIncomeCost", "Single", -1, 2147483648.0, -1},
      {"CurrentIngredients", "ObservableList<IngredientType>", 0, 0, 0},
  };
  // Must stop the test on a mismatch: the loop below advances the row iterator without checking
  // for its end.
  ASSERT_EQ(PlayerData::Stats().Size(), rows.size());
  auto row = rows.begin();
  for (const auto& entry : PlayerData::Stats()) {
    SCOPED_TRACE(row->key);
    EXPECT_EQ(entry.key, row->key);
    EXPECT_EQ(entry.stat->GetStatType().name, row->type);
    // The stat's concrete class decides which columns are compared. A stat that is none of the
    // three scalar kinds falls to the last branch and is read as the ingredient list.
    if (auto* i = dynamic_cast<IntStat*>(entry.stat.get())) {
      EXPECT_EQ(i->Min(), row->min);
      EXPECT_EQ(i->Max(), row->max);
      EXPECT_EQ(i->Current(), row->value);
    } else if (auto* f = dynamic_cast<FloatStat*>(entry.stat.get())) {
      EXPECT_EQ(f->Min(), static_cast<float>(row->min));
      EXPECT_EQ(f->Max(), static_cast<float>(row->max));
      EXPECT_EQ(f->Current(), static_cast<float>(row->value));
    } else if (auto* b = dynamic_cast<BoolStat*>(entry.stat.get())) {
      EXPECT_EQ(b->Current(), row->value != 0);
    } else {
      EXPECT_EQ(entry.stat->Get<ObservableList<IngredientType>>().Count(), 0u);
    }
    ++row;
  }
}

TEST_F(PlayerDataTest, PropertiesReadAndWriteTheirStatsWithClamping) {
  PlayerData::SetPlayerLevel(5);
  PlayerStats::SaveDirtyStats();
  int changes = 0;
  const ScopedConnection subscription =
      PlayerData::Stats().At(StatKeys::PlayerLevel).Changed.Add([&changes] { ++changes; });
  // 0 is below the minimum of 1, so the level goes from 5 to 1 and raises Changed once. Writing 1
  // again finds the same value and raises nothing, which keeps the count at 1.
  PlayerData::SetPlayerLevel(0);
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(changes, 1);
  PlayerData::SetPlayerLevel(1);
  EXPECT_EQ(changes, 1);

  PlayerData::SetMoney(-5);
  EXPECT_EQ(PlayerData::Money(), 0.0f);
  PlayerData::SetMoney(0.1f);
  // Clears the dirty flag, so that the repeated write of 0.1f would show up as dirty if it counted
  // as a change.
  PlayerStats::SaveDirtyStats();
  PlayerData::SetMoney(0.1f);
  EXPECT_FALSE(PlayerData::Stats().At(StatKeys::Money).IsDirty());

  // The property and its key differ in name: the value is kept under LeaderboardLeagueTypeIndex,
  // the string that reads and stored entries must use.
  PlayerData::SetLeaderboardLeagueIndex(3);
  EXPECT_EQ(PlayerStats::Get<int>("LeaderboardLeagueTypeIndex"), 3);
  PlayerData::SetIngredientTutorialPlayed(true);
  PlayerData::SetFirstLevelCompleted(true);
  PlayerStats::SaveDirtyStats();
  EXPECT_TRUE(Store().GetBool("IngredientTutorialPlayed"));
  EXPECT_TRUE(Store().GetBool("FirstLevelCompleted"));
  EXPECT_EQ(Store().GetInt("LeaderboardLeagueTypeIndex"), 3);
}

TEST_F(PlayerDataTest, SettingALevelRaisesItsEventsEvenWithoutAChange) {
  std::vector<std::string> log;
  EventProbe speed(PlayerData::SpeedLevelUpgraded, "Speed", log);
  EventProbe count(PlayerData::CountLevelUpgraded, "Count", log);
  EventProbe levelSet(PlayerData::UpgradeLevelSet, "LevelSet", log);
  PlayerData::SetCurrentSpeedLevel(3);
  PlayerStats::SaveDirtyStats();
  // The level is already 3 and clean, so this call changes no stat. Both events are still raised,
  // which gives the second pair in the log, and the stat stays clean.
  PlayerData::SetCurrentSpeedLevel(3);
  EXPECT_EQ(log, (std::vector<std::string>{"Speed", "LevelSet", "Speed", "LevelSet"}));
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 3);
  EXPECT_FALSE(PlayerData::Stats().At(StatKeys::CurrentSpeedLevel).IsDirty());
}

TEST_F(PlayerDataTest, ResetUpgradeLevelsRaisesTheLevelEventsBeforeUpgradesReset) {
  // Moves the list, levels and costs away from their defaults, so that each later check proves a
  // reset and not an untouched value.
  PlayerData::CurrentIngredients().Add(IngredientType::Shrimp);
  PlayerData::SetCurrentSpeedLevel(4);
  PlayerData::SetCurrentCountLevel(5);
  PlayerData::SetCurrentIncomeLevel(6);
  PlayerData::SetLastSpeedCost(28.6f);
  PlayerData::SetLastCountCost(29);
  PlayerData::SetLastIncomeCost(28.2f);

  std::vector<std::string> log;
  // The probes are attached after the setup writes, so the log holds what the reset raises and
  // nothing earlier. This one refers to the Changed event of the list object itself, so it depends
  // on the reset emptying that same list.
  EventProbe ingredients(PlayerData::CurrentIngredients().Changed, "Ingredients", log);
  EventProbe speed(PlayerData::SpeedLevelUpgraded, "Speed", log);
  EventProbe count(PlayerData::CountLevelUpgraded, "Count", log);
  EventProbe income(PlayerData::IncomeLevelUpgraded, "Income", log);
  EventProbe levelSet(PlayerData::UpgradeLevelSet, "LevelSet", log);
  EventProbe reset(PlayerData::UpgradesReset, "Reset", log);
  PlayerData::ResetUpgradeLevels();
  // The order is part of the contract: the list is emptied first, each level raises its own event
  // followed by the shared LevelSet, and Reset comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"Ingredients", "Speed", "LevelSet", "Count", "LevelSet",
                                           "Income", "LevelSet", "Reset"}));
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);
  EXPECT_EQ(PlayerData::CurrentSpeedLevel(), 1);
  EXPECT_EQ(PlayerData::CurrentCountLevel(), 1);
  EXPECT_EQ(PlayerData::CurrentIncomeLevel(), 1);
  EXPECT_EQ(PlayerData::LastSpeedCost(), -1.0f);
  EXPECT_EQ(PlayerData::LastCountCost(), -1.0f);
  EXPECT_EQ(PlayerData::LastIncomeCost(), -1.0f);
}

TEST_F(PlayerDataTest, TheUpgradePanelFindsLevelPropertiesByName) {
  for (const std::string title : {"Speed", "Count", "Income"}) {
    SCOPED_TRACE(title);
    // The name is assembled from the title, so "Speed" gives "CurrentSpeedLevel". That string is
    // both the property name and the stat key, and renaming either one breaks the lookup.
    const auto property = PlayerData::GetIntProperty("Current" + title + "Level");
    // Stops before the dereferences below, since an unknown name yields an empty optional, as the
    // last check of this test shows.
    ASSERT_TRUE(property.has_value());
    property->set(9);
    EXPECT_EQ(property->get(), 9);
    EXPECT_EQ(PlayerStats::Get<int>("Current" + title + "Level"), 9);
  }
  EXPECT_FALSE(PlayerData::GetIntProperty("CurrentTurboLevel").has_value());
}

TEST_F(PlayerDataTest, CollectedIngredientsAreDirtyAtOnceAndSavedAsTheirValues) {
  auto& ingredients = PlayerData::CurrentIngredients();
  ingredients.Add(IngredientType::Salmon);
  // The list's stat is also a StringStat whose text follows the list: adding Salmon, stored as 8,
  // changes the text at once without a save. The reference cast throws if the stat is of another
  // kind.
  const auto& stat = dynamic_cast<const StringStat&>(PlayerData::Stats().At("CurrentIngredients"));
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), R"({"_list":[8]})");
  ingredients.Add(IngredientType::Tuna);
  // The store still has the empty list written by Initialize, although two elements have been
  // added in memory.
  EXPECT_EQ(Store().GetString("CurrentIngredients"), R"({"_list":[]})");
  PlayerStats::SaveDirtyStats();
  EXPECT_EQ(Store().GetString("CurrentIngredients"), R"({"_list":[8,11]})");
  // Saving does not replace the list object, so a reference taken earlier still refers to the live
  // list.
  EXPECT_EQ(&PlayerData::CurrentIngredients(), &ingredients);
}

TEST_F(PlayerDataTest, RestoreDefaultsPutsTheTableBackInPlace) {
  // The reference is taken before the restore, so the address check below proves that the table is
  // refilled and not replaced. Code holding a reference to the table depends on this.
  StatTable& table = PlayerData::Stats();
  PlayerData::SetMoney(50);
  PlayerData::CurrentIngredients().Add(IngredientType::Avocado);
  PlayerData::TmpStats().Emplace<IntStat>("Combo", 0, 9);
  PlayerData::RestoreDefaults();
  EXPECT_EQ(&PlayerData::Stats(), &table);
  EXPECT_EQ(PlayerData::Money(), 0.0f);
  EXPECT_EQ(PlayerData::CurrentIngredients().Count(), 0u);
  EXPECT_EQ(PlayerData::TmpStats().Size(), 0u);
  EXPECT_EQ(&PlayerData::Instance(), &PlayerData::Instance());
}

}  // namespace
}  // namespace makiru
