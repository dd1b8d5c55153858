/*
 * Checks a date type that is a bare count of 100-nanosecond ticks from the start of year 1:
 * building it from calendar parts, writing it as text and unpacking its binary form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "persistence/DateTime.h"

namespace makiru {
namespace {

TEST(DateTime, TicksCountHundredNanosecondsFromYearOne) {
  EXPECT_EQ(DateTime::FromParts(1, 1, 1, 0, 0, 0).ticks, 0);
  // The Unix epoch, a well-known tick count.
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0).ticks, 621'355'968'000'000'000);
  // MaxTicks is the last tick of year 9999, so the start of its final second lies one second less
  // one tick earlier.
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59).ticks,
            DateTime::MaxTicks - (DateTime::TicksPerSecond - 1));
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29, 0, 0, 0), std::out_of_range);
}

// Month comes before day, with padded fields and a 24-hour clock. Part of a second is cut, so
// MaxValue still reads 23:59:59. A DateTime can hold ticks outside the range; formatting it is
// what throws.
TEST(DateTime, InvariantGeneralFormat) {
  EXPECT_EQ(DateTime::FromParts(2024, 3, 1, 7, 5, 9).ToInvariantString(), "03/01/2024 07:05:09");
  EXPECT_EQ(DateTime::FromParts(2024, 2, 29, 23, 0, 0).ToInvariantString(), "02/29/2024 23:00:00");
  EXPECT_EQ(DateTime::MinValue().ToInvariantString(), "01/01/0001 00:00:00");
  EXPECT_EQ(DateTime::MaxValue().ToInvariantString(), "12/31/9999 23:59:59");
  EXPECT_THROW((DateTime{DateTime::MaxTicks + 1}.ToInvariantString()), std::out_of_range);
  EXPECT_THROW((DateTime{-1}.ToInvariantString()), std::out_of_range);
}

// Valid ticks stay below 2^62, which leaves the top two bits free for the kind. Value 2 there sets
// the sign bit, so the packed number is negative and, like the other, no valid tick count until
// FromBinary strips the mark. The local mark causes no time zone shift.
TEST(DateTime, BinaryFormKeepsTheTicksBelowTheKindBits) {
  const std::int64_t ticks = DateTime::FromParts(2020, 6, 15, 12, 0, 0).ticks;
  const auto utcPacked =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (std::uint64_t{1} << 62));
  const auto localPacked =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (std::uint64_t{2} << 62));
  EXPECT_FALSE(DateTime::IsValidTicks(utcPacked));
  EXPECT_FALSE(DateTime::IsValidTicks(localPacked));
  EXPECT_EQ(DateTime::FromBinary(utcPacked).ticks, ticks);
  EXPECT_EQ(DateTime::FromBinary(localPacked).ticks, ticks);
}

}  // namespace
}  // namespace makiru
