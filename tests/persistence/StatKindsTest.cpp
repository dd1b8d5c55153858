/*
 * Tests the stat classes on their own, without a store or an engine. Set clamps the value where
 * the kind has a range, compares it with the current one and, if they differ, stores it, marks the
 * stat dirty and raises Changed; its result says whether that happened. Construction skips these
 * steps. Get and Set go through the common base with the type named by the caller, so a wrong type
 * is found at run time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "persistence/BoolStat.h"
#include "persistence/DateStat.h"
#include "persistence/FloatStat.h"
#include "persistence/IntStat.h"
#include "persistence/LongStat.h"
#include "persistence/StringStat.h"

namespace makiru {
namespace {

// The counter is captured by reference and must outlive the returned connection.
[[nodiscard]] ScopedConnection CountChanges(BaseStat& stat, int& counter) {
  return stat.Changed.Add([&counter] { ++counter; });
}

TEST(StatKinds, ConstructedStatsAreCleanAndTakeTheirValueUnclamped) {
  // 50 lies outside the range 1 to 10 and is kept: clamping belongs to Set, not to construction.
  IntStat level(1, 10, 50);
  FloatStat money(0, 100, -3);
  EXPECT_FALSE(level.IsDirty());
  EXPECT_FALSE(money.IsDirty());
  EXPECT_EQ(level.Get<int>(), 50);
  EXPECT_EQ(money.Get<float>(), -3);
  // Without a start value the stat begins at its minimum, here 4.
  EXPECT_EQ(IntStat(4, 9).Get<int>(), 4);
}

struct IntCase {
  int start;
  int written;
  int stored;
  bool changed;
};

class IntStatSet : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntStatSet, ClampsAndReportsChange) {
  const IntCase c = GetParam();
  IntStat stat(1, 100, c.start);
  int changes = 0;
  const ScopedConnection counting = CountChanges(stat, changes);
  // Change is judged after clamping. From 5, writing 0 stores 1 and counts; from 1, writing -9
  // also gives 1 and does not.
  EXPECT_EQ(stat.Set<int>(c.written), c.changed);
  EXPECT_EQ(stat.Get<int>(), c.stored);
  EXPECT_EQ(stat.IsDirty(), c.changed);
  EXPECT_EQ(changes, c.changed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntStatSet,
                         ::testing::Values(IntCase{5, 0, 1, true}, IntCase{5, 7, 7, true},
                                           IntCase{5, 5, 5, false}, IntCase{1, -9, 1, false},
                                           IntCase{5, 1000, 100, true},
                                           IntCase{100, 101, 100, false}));

TEST(StatKinds, FloatStoresAnyRealDifferenceAndNothingElse) {
  FloatStat money(0, std::numeric_limits<float>::max(), 0.1f);
  EXPECT_FALSE(money.Set<float>(0.1f));
  EXPECT_FALSE(money.IsDirty());
  // -5 is clamped to 0, which differs from the current 0.1, so the write counts.
  EXPECT_TRUE(money.Set<float>(-5));
  EXPECT_EQ(money.Get<float>(), 0);
  EXPECT_TRUE(money.IsDirty());
  money.SetIsDirty(false);
  // The smallest positive float still counts as different from 0, so the comparison has no
  // tolerance. The NaN written next is refused and leaves this value in place.
  EXPECT_TRUE(money.Set<float>(std::numeric_limits<float>::denorm_min()));
  EXPECT_FALSE(money.Set<float>(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(money.Get<float>(), std::numeric_limits<float>::denorm_min());
}

TEST(StatKinds, LongAndDateClampIntoTheirRanges) {
  LongStat big(-10, std::numeric_limits<std::int64_t>::max(), 0);
  EXPECT_TRUE(big.Set<std::int64_t>(-11));
  EXPECT_EQ(big.Get<std::int64_t>(), -10);
  EXPECT_TRUE(big.Set<std::int64_t>(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(big.Get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());

  DateStat date;
  EXPECT_EQ(date.Get<DateTime>(), DateTime::MinValue());
  // Negative ticks clamp to the minimum, which the new stat already holds, so nothing changes. One
  // tick past the maximum does change it, to the maximum.
  EXPECT_FALSE(date.Set<DateTime>(DateTime{-5}));
  EXPECT_TRUE(date.Set<DateTime>(DateTime{DateTime::MaxTicks + 1}));
  EXPECT_EQ(date.Get<DateTime>(), DateTime::MaxValue());
}

TEST(StatKinds, BoolAndStringStoreOnlyWhenDifferent) {
  BoolStat sound(true);
  EXPECT_FALSE(sound.Set<bool>(true));
  EXPECT_TRUE(sound.Set<bool>(false));
  EXPECT_FALSE(sound.Get<bool>());

  StringStat name("ann");
  EXPECT_FALSE(name.Set<std::string>("ann"));
  EXPECT_FALSE(name.IsDirty());
  EXPECT_TRUE(name.Set<std::string>("bo"));
  EXPECT_EQ(name.Get<std::string>(), "bo");
}

TEST(StatKinds, ReadingOrWritingAsAnotherTypeIsAnInvalidCast) {
  IntStat level(1, 10, 2);
  EXPECT_THROW(level.Get<float>(), InvalidCastException);
  EXPECT_THROW(level.Get<std::int64_t>(), InvalidCastException);
  // The type is checked before anything is stored, so the failed write leaves both the value 2 and
  // the clean flag as they were.
  EXPECT_THROW(level.Set<float>(3), InvalidCastException);
  EXPECT_EQ(level.Get<int>(), 2);
  EXPECT_FALSE(level.IsDirty());
  BoolStat flag(false);
  EXPECT_THROW(flag.Get<int>(), InvalidCastException);
  StringStat text("x");
  EXPECT_THROW(text.Set<bool>(true), InvalidCastException);
}

TEST(StatKinds, MarkingDirtyRaisesChangedEveryTimeAndCleaningRaisesNothing) {
  BoolStat flag(false);
  int changes = 0;
  const ScopedConnection counting = CountChanges(flag, changes);
  flag.SetIsDirty(true);
  // The flag is already set, yet the event is raised again, so two calls give two raises and the
  // cleaning call adds none.
  flag.SetIsDirty(true);
  flag.SetIsDirty(false);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(flag.IsDirty());
}

TEST(StatKinds, StatTypesNameTheValueType) {
  // The names are those of the .NET value types, so float is "Single". They also appear in
  // exception messages, so changing one changes those texts.
  EXPECT_EQ(IntStat(0, 1).GetStatType().name, "Int32");
  EXPECT_EQ(FloatStat(0, 1).GetStatType().name, "Single");
  EXPECT_EQ(BoolStat(false).GetStatType().name, "Boolean");
  EXPECT_EQ(LongStat(0, 1).GetStatType().name, "Int64");
  EXPECT_EQ(DateStat().GetStatType().name, "DateTime");
  EXPECT_EQ(StringStat("").GetStatType().name, "String");
}

}  // namespace
}  // namespace makiru
