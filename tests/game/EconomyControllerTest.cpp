/*
 * Pins the numbers of the game's economy: income and turn durations at given levels, the price of
 * the next upgrade, and how upgrade definitions are read from data. Levels, stored prices, the
 * touch flag and the slot limit are static state, so the fixture resets them before each of its
 * tests. Prices form a chain in which a call with growth builds on the price stored before it, so
 * the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "game/EconomyController.h"
#include "game/Upgrade.h"
#include "numbers/StringExtensions.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    EconomyController::SetTouchActive(false);
    EconomyController::SlotCountLimit = 0;
    // Subscribed last, because setting the touch flag above raises the event too and the count
    // must start at 0.
    _counter = EconomyController::ValuesUpdated.Add([this] { ++valuesUpdated; });
  }

  static void SetLevels(int speed, int count, int income) {
    PlayerData::SetCurrentSpeedLevel(speed);
    PlayerData::SetCurrentCountLevel(count);
    PlayerData::SetCurrentIncomeLevel(income);
  }
  Engine engine;
  int valuesUpdated = 0;
  ScopedConnection _counter;
};

// The two speeds are turn durations, so the touch value is the smaller one.
struct ValuesCase {
  int speed, count, income;
  float incomePerItem, noTouchIncome, touchIncome, noTouchSpeed, touchSpeed;
};

class EconomyValuesTest : public EconomyTest, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P(EconomyValuesTest, ValuesFollowTheLevels) {
  const ValuesCase& c = GetParam();
  SetLevels(c.speed, c.count, c.income);
  EXPECT_FLOAT_EQ(EconomyController::IncomePerItem(), c.incomePerItem);
  EXPECT_NEAR(EconomyController::NoTouchIncome(), c.noTouchIncome, 1e-4);
  EXPECT_NEAR(EconomyController::TouchIncome(), c.touchIncome, 1e-4);
  EXPECT_NEAR(EconomyController::NoTouchSpeed(), c.noTouchSpeed, 1e-3);
  EXPECT_NEAR(EconomyController::TouchSpeed(), c.touchSpeed, 1e-3);

  const EconomyValues all = EconomyController::RecalculateAll();
  EXPECT_FLOAT_EQ(all.noTouchIncome, EconomyController::NoTouchIncome());
  // The fixture left the touch flag off, so the current speed is the one without touch.
  EXPECT_FLOAT_EQ(all.currentSpeed, EconomyController::NoTouchSpeed());
}

// In these rows income is the income per item times the count level, divided by the turn duration.
// In the second, 8 * 4 / 6.6667 gives 4.8 without touch and 8 * 4 / 3.1746 gives 10.08 with it.
INSTANTIATE_TEST_SUITE_P(
    Levels, EconomyValuesTest,
    ::testing::Values(ValuesCase{1, 1, 1, 4, 0.3f, 0.96f, 13.3333f, 4.1667f},
                      ValuesCase{11, 4, 2, 8, 4.8f, 10.08f, 6.6667f, 3.1746f},
                      // The turn durations do not depend on the count and income levels.
                      ValuesCase{1, 7, 5, 20, 10.5f, 33.6f, 13.3333f, 4.1667f}));

TEST_F(EconomyTest, CurrentValuesFollowTheTouchFlag) {
  SetLevels(11, 4, 2);
  EXPECT_FLOAT_EQ(EconomyController::GetCurrentIncome(), EconomyController::NoTouchIncome());
  EXPECT_FLOAT_EQ(EconomyController::GetCurrentSpeed(), EconomyController::NoTouchSpeed());
  EconomyController::SetTouchActive(true);
  EXPECT_FLOAT_EQ(EconomyController::GetCurrentIncome(), EconomyController::TouchIncome());
  EXPECT_FLOAT_EQ(EconomyController::GetCurrentSpeed(), EconomyController::TouchSpeed());
}

TEST_F(EconomyTest, SettingEitherFlagRaisesValuesUpdatedOnceEvenWithoutAChange) {
  EconomyController::SetTouchActive(false);
  EXPECT_EQ(valuesUpdated, 1);
  EconomyController::SetTouchActive(true);
  EXPECT_EQ(valuesUpdated, 2);
  EXPECT_TRUE(EconomyController::TouchActive());
  EconomyController::SetDirty(false);
  EXPECT_EQ(valuesUpdated, 3);
  EXPECT_FALSE(EconomyController::Dirty());
}

TEST_F(EconomyTest, EverySetOfAnUpgradeLevelMarksTheValuesDirty) {
  EconomyController::SetDirty(false);
  // Clearing the dirty flag raises the event itself, so the count is set back before the part
  // under test.
  valuesUpdated = 0;
  PlayerData::SetCurrentCountLevel(PlayerData::CurrentCountLevel());
  EXPECT_TRUE(EconomyController::Dirty());
  EXPECT_EQ(valuesUpdated, 1);
  PlayerData::ResetUpgradeLevels();
  // The reset sets three levels, which adds three events to the one before.
  EXPECT_EQ(valuesUpdated, 4);
}

TEST_F(EconomyTest, OnlyTheCountHasALimitAndItIsTheSlotTotal) {
  EconomyController::SlotCountLimit = 12;
  EXPECT_EQ(EconomyController::GetMaxLevel(Upgrades::Count), 12);
  // -1 stands for no limit.
  EXPECT_EQ(EconomyController::GetMaxLevel(Upgrades::Speed), -1);
  EXPECT_EQ(EconomyController::GetMaxLevel(Upgrades::Income), -1);
}

// One purchase after another, as the upgrade panel asks: level 1 without growth, then each
// next level with growth once.
std::vector<int> PriceChain(Upgrades type, int levels) {
  // This call stores the starting price of 20 only if no price is stored yet; otherwise it repeats
  // the old one. A chain of the same type therefore needs a fresh or reset state.
  std::vector<int> prices{EconomyController::CalculateUpgradeCost(type, 1, false)};
  for (int level = 2; level <= levels; ++level)
    prices.push_back(EconomyController::CalculateUpgradeCost(type, level, true));
  return prices;
}

TEST_F(EconomyTest, PricesGrowGeometricallyFromTwentyAndAreTruncated) {
  // The factors are 1.45, 1.43 and 1.41. The count runs 20, 29, 42.05, 60.97 and loses the
  // fraction only in the returned price. Whole speed prices could not show that, as 28 * 1.43 also
  // gives 40, so the stored 40.898 is checked below.
  EXPECT_EQ(PriceChain(Upgrades::Count, 4), (std::vector<int>{20, 29, 42, 60}));
  EXPECT_EQ(PriceChain(Upgrades::Speed, 3), (std::vector<int>{20, 28, 40}));
  EXPECT_EQ(PriceChain(Upgrades::Income, 3), (std::vector<int>{20, 28, 39}));
  // The stored price keeps its fraction.
  EXPECT_NEAR(PlayerData::LastSpeedCost(), 40.898f, 1e-3);
}

TEST_F(EconomyTest, PricesPastTheIntRangeStayAtTheLargestInt) {
  // The stored price saturates at 2^31, which no int holds; the price must not wrap.
  const std::vector<int> prices = PriceChain(Upgrades::Count, 80);
  // A wrapped price would turn negative and break the order even if the last one came out right.
  // The chain reaches the limit at about level 57, so 80 levels go well beyond it.
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
  EXPECT_EQ(prices.back(), std::numeric_limits<int>::max());
}

TEST_F(EconomyTest, AskingWithoutGrowthRepeatsTheStoredPrice) {
  // The chain leaves 42.05 stored; without growth the level plays no part, so level 7 gets the
  // same 42 as level 3.
  PriceChain(Upgrades::Count, 3);
  EXPECT_EQ(EconomyController::CalculateUpgradeCost(Upgrades::Count, 3, false), 42);
  EXPECT_EQ(EconomyController::CalculateUpgradeCost(Upgrades::Count, 7, false), 42);
}

struct MultiplierCase {
  Upgrades type;
  int level;
  float multiplier;
};

class EconomyMultiplierTest : public EconomyTest,
                              public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(EconomyMultiplierTest, LevelsAboveFortyFourGrowByTheSecondMultiplier) {
  const MultiplierCase& c = GetParam();
  // The stored prices are set to 1000 so that a single call shows the factor: speed goes to about
  // 1430 at level 44 and about 1220 at level 45.
  PlayerData::SetLastSpeedCost(1000);
  PlayerData::SetLastCountCost(1000);
  PlayerData::SetLastIncomeCost(1000);
  EXPECT_EQ(EconomyController::CalculateUpgradeCost(c.type, c.level, true),
            static_cast<int>(1000 * c.multiplier));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EconomyMultiplierTest,
                         ::testing::Values(MultiplierCase{Upgrades::Speed, 44, 1.43f},
                                           MultiplierCase{Upgrades::Speed, 45, 1.22f},
                                           MultiplierCase{Upgrades::Count, 44, 1.45f},
                                           MultiplierCase{Upgrades::Count, 45, 1.23f},
                                           MultiplierCase{Upgrades::Income, 44, 1.41f},
                                           MultiplierCase{Upgrades::Income, 45, 1.21f}));

TEST_F(EconomyTest, AResetRestartsTheChainAtLevelOne) {
  PriceChain(Upgrades::Count, 4);
  PlayerData::ResetUpgradeLevels();
  // -1 marks that no price is stored, which makes the next chain start from 20 and not from 60.97.
  EXPECT_FLOAT_EQ(PlayerData::LastCountCost(), -1);
  EXPECT_EQ(PriceChain(Upgrades::Count, 2), (std::vector<int>{20, 29}));
}

TEST_F(EconomyTest, AValueOutsideTheEnumerationCostsNothingAndStoresNothing) {
  EXPECT_EQ(EconomyController::CalculateUpgradeCost(static_cast<Upgrades>(7), 1, true), 0);
  // Still unset, so the unknown value was not treated as a speed upgrade.
  EXPECT_FLOAT_EQ(PlayerData::LastSpeedCost(), -1);
}

TEST(UpgradesTest, TitlesReadBackAsMembersIgnoringCase) {
  EXPECT_EQ(StringExtensions::ToEnum<Upgrades>("count"), Upgrades::Count);
  EXPECT_EQ(StringExtensions::ToEnum<Upgrades>("Income"), Upgrades::Income);
  EXPECT_EQ(static_cast<int>(StringExtensions::ToEnum<Upgrades>("SPEED")), 0);
}

TEST(UpgradeTest, ADefinitionReadsFromDataAndSetupSizesItsArraysOnce) {
  // The unknown key "extra" does not make the definition invalid.
  std::optional<Upgrade> upgrade = Upgrade::FromJson(
      {{"title", "Count"}, {"icon", "Icons/Count"}, {"maximumLevel", 3}, {"extra", 1}});
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->Title, "Count");
  EXPECT_EQ(upgrade->Icon, "Icons/Count");
  // Sizes both arrays by the maximum level, 3, and sets the lock. When Setup runs again the arrays
  // keep their size, and the maximum changed to 9 is pulled back to 3.
  upgrade->Setup();
  EXPECT_EQ(upgrade->costs, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(upgrade->values.size(), 3u);
  EXPECT_TRUE(upgrade->LockCostArraySetup);
  // Locked arrays decide the maximum from then on.
  upgrade->MaximumLevel = 9;
  upgrade->Setup();
  EXPECT_EQ(upgrade->MaximumLevel, 3);
}

TEST(UpgradeTest, AMalformedDefinitionIsReportedAndRefused) {
  Console::Capture capture;
  EXPECT_FALSE(Upgrade::FromJson({{"title", "Speed"}, {"maximumLevel", "many"}}));
  EXPECT_FALSE(Upgrade::FromJson(Json::array()));
  // One line for the maximum level that is not a number and one for the array in place of an
  // object. This is an assertion because the next checks index the first line.
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].channel, ConsoleChannel::Error);
  EXPECT_NE(capture.Lines()[0].text.find("Upgrade \"Speed\""), std::string::npos);
}

}  // namespace
}  // namespace makiru
