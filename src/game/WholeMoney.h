#pragma once
// Money as a whole number for the screens. Money is a float that may reach 3.4e38, but the
// money texts take 64-bit integers, and converting a float beyond their range is undefined;
// these conversions saturate at the 64-bit limits instead (NaN counts as nothing).
//
//   KiloFormatter::KiloFormat(WholeMoney::Truncated(PlayerData::Money()));   // 1234.9 -> 1234
//   KiloFormatter::KiloFormat(WholeMoney::RoundedUp(2.1f));                    // 3

#include <cmath>
#include <cstdint>
#include <limits>

namespace makiru::WholeMoney {

// `amount` already whole; clamped into the 64-bit range.
inline std::int64_t Saturated(double amount) {
  if (std::isnan(amount)) return 0;
  // 2^63 is the first double above the range; every double below it converts exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (amount >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (amount < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(amount);
}

inline std::int64_t Truncated(double amount) {
  return Saturated(std::trunc(amount));
}

inline std::int64_t RoundedUp(double amount) {
  return Saturated(std::ceil(amount));
}

}  // namespace makiru::WholeMoney
