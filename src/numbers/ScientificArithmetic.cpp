#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numbers/NumberExceptions.h"
#include "numbers/PowersOfTen.h"
#include "numbers/ScientificFloat.h"

namespace makiru {

namespace {

// Beyond thirty powers of ten the smaller operand cannot change a float mantissa, and scaling
// it would overflow the float.
constexpr std::int64_t kMaxPowerGap = 30;

// Mantissas set directly through the properties may be huge, infinite or NaN, and the integer
// part of their logarithm would not fit an integer. Such a value keeps exponent 0 and is left
// to the clamp (infinity) or to the constructor's refusal (NaN).
std::int64_t TruncatedLog10(double magnitude) {
  const double d = std::log10(magnitude);
  return std::isfinite(d) ? static_cast<std::int64_t>(std::trunc(d)) : 0;
}

std::int64_t PowerGap(const ScientificFloat& a, const ScientificFloat& b) {
  return std::llabs(static_cast<std::int64_t>(a.Power()) - b.Power());
}

}  // namespace

ScientificFloat ScientificFloat::AddInternal(float prefixA, float prefixB, std::int64_t powerA,
                                             std::int64_t powerB) {
  const std::int64_t m = std::min(powerA, powerB);
  const float pa = ClampPrefix(PowerOfTenF(powerA - m) * prefixA);
  const float pb = ClampPrefix(PowerOfTenF(powerB - m) * prefixB);
  const float s = pa + pb;
  if (s == 0.0f) return Zero();
  const double magnitude = std::fabs(static_cast<double>(s));
  // Flooring a negative logarithm puts a cancelled sum's mantissa at 1 or above.
  const std::int64_t e = magnitude < 1.0
                             ? static_cast<std::int64_t>(std::floor(std::log10(magnitude)))
                             : TruncatedLog10(magnitude);
  return Normalized(ClampPrefix(s / PowerOfTenF(e)), m + e);
}

ScientificFloat ScientificFloat::MultiplyInternal(float prefixA, float prefixB, std::int64_t powerA,
                                                  std::int64_t powerB) {
  const float p = prefixA * prefixB;
  const std::int64_t e = TruncatedLog10(std::fabs(static_cast<double>(p)));
  return Normalized(ClampPrefix(p / PowerOfTenF(e)), powerA + powerB + e);
}

ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b) {
  if (PowerGap(a, b) > kMaxPowerGap) return a > b ? a : b;
  return ScientificFloat::AddInternal(a._prefix, b._prefix, a._power, b._power);
}

ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b) {
  if (PowerGap(a, b) > kMaxPowerGap) {
    if (a >= b) return a;
    return ScientificFloat(-b._prefix, b._power);
  }
  return ScientificFloat::AddInternal(a._prefix, -b._prefix, a._power, b._power);
}

ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b) {
  if (a._prefix == 0.0f || b._prefix == 0.0f) return ScientificFloat::Zero();
  return ScientificFloat::MultiplyInternal(a._prefix, b._prefix, a._power, b._power);
}

// Dividing by a mantissa in [1, 10) gives one in (1, 10] once 10 is divided instead of 1; the
// power drops by one more to make up for it.
ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b) {
  if (a._prefix == 0.0f) return ScientificFloat::Zero();
  if (b._prefix == 0.0f) throw DivideByZeroException();
  return ScientificFloat::MultiplyInternal(a._prefix, 10.0f / b._prefix, a._power,
                                           -static_cast<std::int64_t>(b._power) - 1);
}

}  // namespace makiru
