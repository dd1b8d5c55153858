#pragma once
// 10^e at the precisions the scientific arithmetic works in. The float power is the double
// power rounded once, so that mantissas are scaled the same way wherever they are computed.

#include <cmath>
#include <cstdint>

namespace makiru {

inline double PowerOfTen(std::int64_t e) {
  return std::pow(10.0, static_cast<double>(e));
}
inline float PowerOfTenF(std::int64_t e) {
  return static_cast<float>(PowerOfTen(e));
}

}  // namespace makiru
