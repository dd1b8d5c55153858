#pragma once
// A calendar date and time held as a tick count: 100-nanosecond units since
// 0001-01-01 00:00:00, the representation the date stats store.
//
//   DateTime noon = DateTime::FromParts(2024, 3, 1, 12, 0, 0);
//   noon.ToInvariantString();   // "03/01/2024 12:00:00"
//
// A DateTime may hold any 64-bit count; only counts in [MinTicks, MaxTicks] are valid dates,
// and only those can be written as text.

#include <cstdint>
#include <string>

namespace makiru {

struct DateTime {
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
  static constexpr std::int64_t MinTicks = 0;
  // The last tick of 9999-12-31.
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

  std::int64_t ticks = MinTicks;

  static constexpr DateTime MinValue() { return {MinTicks}; }
  static constexpr DateTime MaxValue() { return {MaxTicks}; }
  static constexpr bool IsValidTicks(std::int64_t ticks) {
    return ticks >= MinTicks && ticks <= MaxTicks;
  }

  // Throws std::out_of_range for a date outside years 1 to 9999.
  static DateTime FromParts(int year, int month, int day, int hour, int minute, int second);

  // Decodes a date packed with its kind in the top two bits and its ticks in the low 62 bits.
  static DateTime FromBinary(std::int64_t packed);

  // The invariant general format "MM/dd/yyyy HH:mm:ss"; throws std::out_of_range when the
  // tick count is not a valid date.
  std::string ToInvariantString() const;

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace makiru
