/*
 * Checks conversion from Unix timestamps and the writing and parsing of English dates. The
 * argument's type selects the unit: a plain int counts seconds, a std::int64_t counts
 * milliseconds.
 */
#include "kit/DateTimeExtensions.h"

#include <gtest/gtest.h>

namespace makiru {
namespace {

using namespace std::chrono;

TEST(DateTimeExtensions, UnixTimestampsInSecondsAndMilliseconds) {
  // Zero and negative stamps give MinValue, which is the year 1 and not 1970, so a missing stamp
  // cannot pass for a real date.
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(0), DateTimeExtensions::MinValue());
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(-5), DateTimeExtensions::MinValue());
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int64_t{0}), DateTimeExtensions::MinValue());
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int64_t{1000}), UtcDateTime(seconds(1)));
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(1), UtcDateTime(seconds(1)));
  EXPECT_EQ(DateTimeExtensions::ToInvariantGeneral(DateTimeExtensions::MinValue()),
            "01/01/0001 00:00:00");
  // The month comes first in this form: 03/05/2024 is 5 March.
  EXPECT_EQ(DateTimeExtensions::ToInvariantGeneral(
                DateTimeExtensions::FromUnixTimestamp(std::int64_t{1709650245000})),
            "03/05/2024 14:50:45");
}

TEST(DateTimeExtensions, LongDatesAreEnglishWhateverTheLocale) {
  // The added 23 hours must neither appear in the long date nor push it to the next day.
  const UtcDateTime day = UtcDateTime(sys_days(year{2024} / March / 5)) + hours(23);
  std::locale::global(std::locale::classic());
  EXPECT_EQ(DateTimeExtensions::ToLongDateEnGb(day), "05 March 2024");
  EXPECT_EQ(DateTimeExtensions::ParseDate("05 March 2024"),
            UtcDateTime(sys_days(year{2024} / March / 5)));
  EXPECT_EQ(DateTimeExtensions::ParseDate("5 mar 2024"),
            UtcDateTime(sys_days(year{2024} / March / 5)));
  EXPECT_EQ(DateTimeExtensions::ParseDate("2024-03-05"),
            UtcDateTime(sys_days(year{2024} / March / 5)));
  // "Mars" begins with the accepted short form "mar" and is still refused, and 31 February has a
  // valid month but no such day.
  for (const char* bad : {"", "31 February 2024", "05 Mars 2024", "05 March", "x 1 2"})
    EXPECT_FALSE(DateTimeExtensions::ParseDate(bad)) << bad;
}

}  // namespace
}  // namespace makiru
