/*
 * Converts between tick counts and calendar fields by way of whole days: std::chrono does the
 * calendar arithmetic around 1970, and a fixed day offset shifts it to year 1. Building from parts
 * and writing text both throw on values out of range, while unpacking checks nothing.
 */
#include "persistence/DateTime.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace makiru {
namespace {

// Days from 0001-01-01 to the Unix epoch, which std::chrono's calendar counts from.
constexpr std::int64_t DaysToUnixEpoch = 719'162;

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (year < 1 || year > 9999 || !date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    throw std::out_of_range("DateTime::FromParts: not a representable date");
  // Runs only after date.ok() has passed. For 1970-01-02 the epoch count is 1, which gives 719163
  // days.
  const std::int64_t days = sys_days{date}.time_since_epoch().count() + DaysToUnixEpoch;
  return {days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond};
}

DateTime DateTime::FromBinary(std::int64_t packed) {
  // Clearing the top two bits leaves 0 to 2^62 - 1, which reaches past MaxTicks, so the result may
  // still fail IsValidTicks.
  constexpr std::uint64_t TicksMask = (std::uint64_t{1} << 62) - 1;
  return {static_cast<std::int64_t>(static_cast<std::uint64_t>(packed) & TicksMask)};
}

std::string DateTime::ToInvariantString() const {
  using namespace std::chrono;
  if (!IsValidTicks(ticks)) throw std::out_of_range("DateTime: tick count is not a valid date");
  const std::int64_t days = ticks / TicksPerDay;
  // Cuts off fractions of a second rather than rounding them.
  const std::int64_t secondsOfDay = (ticks % TicksPerDay) / TicksPerSecond;
  const year_month_day date{sys_days{std::chrono::days{days - DaysToUnixEpoch}}};
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02lld:%02lld:%02lld",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<long long>(secondsOfDay / 3600),
                static_cast<long long>(secondsOfDay / 60 % 60),
                static_cast<long long>(secondsOfDay % 60));
  return text;
}

}  // namespace makiru
