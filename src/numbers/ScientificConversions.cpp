#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "numbers/NumberExceptions.h"
#include "numbers/ScientificFloat.h"

namespace makiru {

namespace {

constexpr int kFractionDigits = 6;

// Seven significant digits of an integer, exactly, rounding the eighth digit half away from
// zero as a decimal amount is rounded; the magnitude is unsigned so the 64-bit minimum has one.
ScientificFloat FromInteger(std::int64_t value) {
  if (value == 0) return ScientificFloat::Zero();
  const std::uint64_t magnitude =
      value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  int power = static_cast<int>(digits.size()) - 1;
  constexpr std::size_t kKept = kFractionDigits + 1;
  if (digits.size() > kKept) {
    const bool roundUp = digits[kKept] >= '5';
    digits.resize(kKept);
    if (roundUp) {
      std::uint64_t kept = std::stoull(digits) + 1;
      digits = std::to_string(kept);
      if (digits.size() > kKept) {
        digits.resize(kKept);
        ++power;
      }
    }
  }
  const std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
  float prefix = 0.0f;
  std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), prefix);
  return ScientificFloat(value < 0 ? -prefix : prefix, power);
}

}  // namespace

ScientificFloat::ScientificFloat(float value) : ScientificFloat() {
  if (std::fabs(value) <= std::numeric_limits<float>::denorm_min()) return;
  *this = FromExponentText(value);
}

ScientificFloat::ScientificFloat(double value) : ScientificFloat() {
  if (value == 0.0) return;
  *this = FromExponentText(value);
}

ScientificFloat::ScientificFloat(int value) : ScientificFloat(FromInteger(value)) {}

ScientificFloat::ScientificFloat(std::int64_t value) : ScientificFloat(FromInteger(value)) {}

// The mantissa and power are read back from the number's text, so both carry exactly the
// digits a reader of that text would see. A float widens to double exactly, so one path serves.
ScientificFloat ScientificFloat::FromExponentText(double value) {
  if (std::isnan(value)) {
    throw ArgumentException("NaN cannot be written as a scientific expression!");
  }
  if (std::isinf(value)) {
    ScientificFloat largest = MaxValue();
    if (value < 0) largest._prefix = -largest._prefix;
    return largest;
  }
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::scientific, kFractionDigits);
  const char* e = buffer;
  while (*e != 'e') ++e;
  float prefix = 0.0f;
  std::from_chars(buffer, e, prefix);
  int power = 0;
  const char* exponent = e + 1;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, written.ptr, power);
  return ScientificFloat(prefix, power);
}

}  // namespace makiru
