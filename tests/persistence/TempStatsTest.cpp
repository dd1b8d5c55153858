/*
 * Runs TempStats against the table passed to Initialize and compares its answers with that table's
 * limits: setting Combo to 9 gives 5, its maximum. Asking a bool for a minimum, a wrong type and
 * an unknown key each throw, and the store stays untouched.
 */
#include <gtest/gtest.h>

#include "PersistenceTestSupport.h"
#include "persistence/BoolStat.h"
#include "persistence/IntStat.h"
#include "persistence/TempStats.h"

namespace makiru {
namespace {

using test::StoreTest;

TEST_F(StoreTest, TempStatsWorkOnTheirTableAndNeverTouchTheStore) {
  StatTable& table = PlayerData::TmpStats();
  table.Emplace<IntStat>("Combo", 0, 5);
  table.Emplace<BoolStat>("Boosted", false);
  TempStats::Initialize(table);
  TempStats::Set<int>("Combo", 9);
  EXPECT_EQ(TempStats::Get<int>("Combo"), 5);
  EXPECT_EQ(TempStats::GetMax<int>("Combo"), 5);
  EXPECT_THROW(TempStats::GetMin<bool>("Boosted"), CustomStatException);
  EXPECT_THROW(TempStats::Get<float>("Combo"), InvalidCastException);
  EXPECT_THROW(TempStats::Set<bool>("Missing", true), KeyNotFoundException);
  EXPECT_FALSE(Store().HasKey("Combo"));
  EXPECT_FALSE(Store().HasPendingWrites());
}

}  // namespace
}  // namespace makiru
