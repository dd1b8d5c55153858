/*
 * Converts between Unix counts, calendar dates and text with the std::chrono calendar, in UTC
 * throughout. Formatting splits a time into its day and the rest; parsing tries the numeric form
 * first, then three words, and both paths end in Midnight, which turns away dates that do not
 * exist. Writing and reading share one month table, so a long date with a four-digit year reads
 * back as midnight of the same day.
 */
#include "kit/DateTimeExtensions.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace makiru::DateTimeExtensions {
namespace {

using namespace std::chrono;

constexpr std::array<const char*, 12> kMonths{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Ignores case and accepts the full name or its first three letters: "mar" and "MARCH" give 3,
// "Sept" gives nothing.
std::optional<unsigned> MonthNumber(const std::string& name) {
  const std::string lower = Lower(name);
  for (unsigned i = 0; i < kMonths.size(); ++i) {
    const std::string full = Lower(kMonths[i]);
    if (lower == full || (lower.size() == 3 && full.compare(0, 3, lower) == 0)) return i + 1;
  }
  return std::nullopt;
}

std::optional<UtcDateTime> Midnight(int y, unsigned m, unsigned d) {
  const year_month_day date{year{y}, month{m}, day{d}};
  // Checked before the conversion, because a month 13 or a 30 February has no day count of its
  // own.
  if (!date.ok()) return std::nullopt;
  return UtcDateTime(sys_days(date));
}

}  // namespace

UtcDateTime MinValue() {
  return UtcDateTime(sys_days(year{1} / January / 1));
}

UtcDateTime UtcNow() {
  return time_point_cast<milliseconds>(system_clock::now());
}

// The argument's type picks the unit: an int 1000 is 00:16:40 on the first day, a 64-bit 1000 is
// 00:00:01.
UtcDateTime FromUnixTimestamp(int timestamp) {
  if (timestamp <= 0) return MinValue();
  return UtcDateTime(seconds(timestamp));
}

UtcDateTime FromUnixTimestamp(std::int64_t timestamp) {
  if (timestamp <= 0) return MinValue();
  return UtcDateTime(milliseconds(timestamp));
}

std::string ToInvariantGeneral(UtcDateTime time) {
  // Rounds down rather than towards zero, so times before 1970 keep their own day: -1 ms becomes
  // 12/31/1969 23:59:59.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string ToLongDateEnGb(UtcDateTime time) {
  const year_month_day date{floor<days>(time)};
  char text[48];
  std::snprintf(text, sizeof text, "%02u %s %04d", static_cast<unsigned>(date.day()),
                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
  return text;
}

std::optional<UtcDateTime> ParseDate(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches anything after the day: "2024-03-05x" converts four fields, not three,
  // and goes on to the word form, which rejects it.
  if (std::sscanf(text.c_str(), "%d-%u-%u%c", &y, &m, &d, &tail) == 3) return Midnight(y, m, d);
  std::istringstream in(text);
  std::string dayText, monthText, yearText, extra;
  if (!(in >> dayText >> monthText >> yearText) || (in >> extra)) return std::nullopt;
  // Digits only, which together with the length limits below means std::stoi cannot throw.
  for (const std::string* part : {&dayText, &yearText})
    for (char c : *part)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const auto month = MonthNumber(monthText);
  if (!month || dayText.size() > 2 || yearText.size() != 4) return std::nullopt;
  return Midnight(std::stoi(yearText), *month, static_cast<unsigned>(std::stoi(dayText)));
}

}  // namespace makiru::DateTimeExtensions
