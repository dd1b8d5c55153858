/*
 * Turns a double into decimal text by working on its printed digits rather than on binary
 * fractions. FormatFixed prints the magnitude in scientific form, cuts and rounds the digit run,
 * then splits it at the decimal point into integer part and fraction. FormatFixedDecimals calls it
 * and pads the result with zeros.
 */
#include "numbers/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace makiru {

namespace {

constexpr int kSignificantDigits = 15;

// Adds one to the last digit of a run of digits; a carry out of the first digit prepends "1".
// Returns whether the run became one digit longer.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

}  // namespace

std::string GroupThousands(const std::string& digits) {
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counting the digits still to come lets the first group be short: 1234567 gets commas where 6
    // and 3 digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string FormatFixed(double value, int maxFractionDigits, Grouping grouping) {
  if (value == 0.0 || !std::isfinite(value)) return "0";

  // "d.dddddddddddddde±x": the significant digits and the position of the decimal point.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1);
  // Read in place: the digits fit a short string's inline storage, the whole text does not.
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string digits(text.substr(0, 1));
  digits += text.substr(2, e - 2);
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  int integerDigits = exponent + 1;

  // How many leading digits survive: 1234.5 without decimals keeps 4, and the next digit, 5,
  // rounds 1234 up to 1235. With 0.5 it is 0, so the run is emptied and the carry inserts "1".
  // Below 0, as for 0.04, even the first digit lies past the rounding position.
  const int keep = integerDigits + maxFractionDigits;
  if (keep < 0) return "0";
  if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp && IncrementDigits(digits)) ++integerDigits;
  }
  // An empty run also ends here, before a sign is written.
  if (digits.find_first_not_of('0') == std::string::npos) return "0";

  std::string integerPart;
  std::string fraction;
  if (integerDigits <= 0) {
    integerPart = "0";
    // 0.0125 has integerDigits -1, so one zero goes before 125.
    fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
  } else {
    const auto whole = static_cast<std::size_t>(integerDigits);
    integerPart = digits.substr(0, whole);
    // Numbers longer than the 15 digits are filled with zeros: 1e20 gets six.
    integerPart.append(whole > integerPart.size() ? whole - integerPart.size() : 0, '0');
    if (digits.size() > whole) fraction = digits.substr(whole);
  }
  const std::size_t lastDigit = fraction.find_last_not_of('0');
  fraction.resize(lastDigit == std::string::npos ? 0 : lastDigit + 1);

  std::string out = value < 0 ? "-" : "";
  out += grouping == Grouping::Thousands ? GroupThousands(integerPart) : integerPart;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

std::string FormatFixedDecimals(double value, int decimals) {
  std::string text = FormatFixed(value, decimals, Grouping::None);
  if (decimals <= 0) return text;
  const std::size_t point = text.find('.');
  // FormatFixed writes at most `decimals` fraction digits, so the subtraction below cannot wrap.
  // For 0.5 and 2 decimals it is 1, and one zero is added.
  const std::size_t written = point == std::string::npos ? 0 : text.size() - point - 1;
  if (point == std::string::npos) text += '.';
  text.append(static_cast<std::size_t>(decimals) - written, '0');
  return text;
}

}  // namespace makiru
