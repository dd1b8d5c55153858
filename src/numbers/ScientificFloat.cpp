/*
 * Keeps a number as a float mantissa and an int power of ten. Construction from that pair goes
 * through Normalized, which scales the mantissa and moves the difference into the power. The
 * setters store their value as given and raise PropertyChanged, so a number changed through them
 * may be unnormalized. The integer conversion goes through the double one.
 */
#include "numbers/ScientificFloat.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "numbers/NumberExceptions.h"
#include "numbers/PowersOfTen.h"

namespace makiru {

namespace {

constexpr float kMaxPrefix = 9.99999f;
constexpr float kClampedPrefix = 9.99f;
constexpr std::int64_t kMaxPower = std::numeric_limits<int>::max();
constexpr std::int64_t kMinPower = std::numeric_limits<int>::min();

}  // namespace

ScientificFloat::ScientificFloat(float prefix, int power) : ScientificFloat() {
  *this = Normalized(prefix, power);
}

ScientificFloat::ScientificFloat(const ScientificFloat& other)
    : _prefix(other._prefix), _power(other._power) {}

// Leaves PropertyChanged alone and raises nothing: handlers stay with their own object, and
// assignment does not notify them.
ScientificFloat& ScientificFloat::operator=(const ScientificFloat& other) {
  _prefix = other._prefix;
  _power = other._power;
  return *this;
}

ScientificFloat ScientificFloat::MaxValue() {
  return ScientificFloat(kMaxPrefix, static_cast<int>(kMaxPower));
}

// The smallest positive value, not the most negative one.
ScientificFloat ScientificFloat::MinValue() {
  return ScientificFloat(kMaxPrefix, static_cast<int>(kMinPower));
}

void ScientificFloat::SetPrefix(float value) {
  if (value == _prefix) return;
  _prefix = value;
  PropertyChanged.Raise();
}

void ScientificFloat::SetPower(int value) {
  if (value == _power) return;
  _power = value;
  PropertyChanged.Raise();
}

// Replaces infinities and the largest finite floats by 9.99 with the same sign. NaN fails both
// comparisons and passes through, to be refused by Normalized.
float ScientificFloat::ClampPrefix(float prefix) {
  if (prefix >= std::numeric_limits<float>::max()) return kClampedPrefix;
  if (prefix <= -std::numeric_limits<float>::max()) return -kClampedPrefix;
  return prefix;
}

// The power is 64 bits wide so that adding the mantissa's exponent cannot overflow before the
// range check. A mantissa of 1234 with power 2 becomes 1.234 with power 5.
ScientificFloat ScientificFloat::Normalized(float prefix, std::int64_t power) {
  // log10 of an infinity or NaN has no integer part; such a mantissa is a caller's mistake.
  if (!std::isfinite(prefix)) {
    throw ArgumentException("Prefix of a scientific expression should be a finite number!");
  }
  if (prefix == 0.0f) return Zero();
  float a = std::fabs(prefix);
  if (a >= 10.0f || a < 1.0f) {
    // Truncation toward zero leaves a non-zero mantissa below 1 under 1, and it is refused
    // below; the arithmetic scales its mantissas so that it never hands one over.
    const auto e = static_cast<std::int64_t>(std::trunc(std::log10(static_cast<double>(a))));
    a = a / PowerOfTenF(e);
    power += e;
  }
  if (a < 1.0f) {
    throw ArgumentException("Prefix of a scientific expression should be higher than 1!");
  }
  ScientificFloat result;
  // Too large a power saturates at the maximum and keeps the sign; one below the minimum matches
  // neither branch and leaves the default-constructed value.
  if (power > kMaxPower) {
    result._prefix = std::copysign(kMaxPrefix, prefix);
    result._power = static_cast<int>(kMaxPower);
  } else if (power >= kMinPower) {
    result._prefix = std::copysign(a, prefix);
    result._power = static_cast<int>(power);
  }
  return result;
}

ScientificFloat::operator double() const {
  // A zero whose power was set far out must stay zero rather than become 0 x infinity.
  if (_prefix == 0.0f) return 0.0;
  return static_cast<double>(_prefix) * PowerOfTen(_power);
}

ScientificFloat::operator std::uint64_t() const {
  // Both bounds are exact as doubles. They are checked first because casting a double outside the
  // target's range is undefined.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  const double value = static_cast<double>(*this);
  if (std::isnan(value)) return 0;
  if (value >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
  if (value >= 0.0) return static_cast<std::uint64_t>(value);
  if (value < -kTwoTo63) {
    return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
  }
  // Negative values go through the signed type and wrap: -1 becomes 18446744073709551615.
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

std::string ScientificFloat::ToString() const {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, _prefix);
  std::string text(buffer, result.ptr);
  // A negative power brings its own minus sign, so 1.5 gives "1.5E+3" or "1.5E-3".
  text += _power < 0 ? "E" : "E+";
  text += std::to_string(_power);
  return text;
}

}  // namespace makiru
