#pragma once
// The range of a numeric stat, for the stat stores' GetMin and GetMax: T names the kind
// (int: IntStat, float: FloatStat, 64-bit int: LongStat).
//
//   StatRange::Min<int>(table, "PlayerLevel");     // 1
//   StatRange::Min<bool>(table, "Vibration");      // CustomStatException
//
// A non-numerical T fails before the key is looked up; a stat of another kind than T names
// is an InvalidCastException; a missing key a KeyNotFoundException.

#include <cstdint>
#include <string>
#include <type_traits>

#include "persistence/FloatStat.h"
#include "persistence/IntStat.h"
#include "persistence/LongStat.h"
#include "persistence/StatTable.h"

namespace makiru::StatRange {

namespace detail {

template <typename T>
auto& Kind(const StatTable& table, const std::string& statKey) {
  using Stat =
      std::conditional_t<std::is_same_v<T, std::int32_t>, IntStat,
                         std::conditional_t<std::is_same_v<T, float>, FloatStat, LongStat>>;
  auto* stat = dynamic_cast<Stat*>(&table.At(statKey));
  if (stat == nullptr) throw InvalidCastException();
  return *stat;
}

template <typename T>
constexpr bool IsNumerical =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::int64_t>;

template <typename T>
[[noreturn]] void NotNumerical() {
  throw CustomStatException("Given Type: " + StatTypeName<T>::Get() + " is NOT numerical");
}

}  // namespace detail

template <typename T>
T Min(const StatTable& table, const std::string& statKey) {
  if constexpr (detail::IsNumerical<T>)
    return detail::Kind<T>(table, statKey).Min();
  else
    detail::NotNumerical<T>();
}

template <typename T>
T Max(const StatTable& table, const std::string& statKey) {
  if constexpr (detail::IsNumerical<T>)
    return detail::Kind<T>(table, statKey).Max();
  else
    detail::NotNumerical<T>();
}

}  // namespace makiru::StatRange
