/*
 * Writes a scientific number as a short text with a suffix. Beautify prints powers below 3 as
 * whole numbers; from 3 up, the power's remainder by 3 scales the mantissa and its quotient picks
 * the suffix, which LetterName spells from group 5 on.
 */
#include "numbers/ScientificExtensions.h"

#include <cmath>
#include <cstdint>

#include "numbers/DecimalText.h"
#include "numbers/NumberExceptions.h"
#include "numbers/PowersOfTen.h"

namespace makiru::Extensions {

namespace {

constexpr int kFirstLetterGroup = 5;
constexpr std::int64_t kLetters = 26;

// Groups of thousands beyond trillions, counted from 0 = "aa": all two-letter names first,
// then all three-letter ones, and so on.
std::string LetterName(std::int64_t index) {
  std::size_t width = 2;
  // Needs 64 bits: the largest int powers reach seven letters, and 26^7 exceeds 32 bits.
  std::int64_t names = kLetters * kLetters;
  while (index >= names) {
    // Index 676, the first after "zz", becomes 0 at width 3 and gives "aaa".
    index -= names;
    ++width;
    names *= kLetters;
  }
  std::string name(width, 'a');
  for (auto it = name.rbegin(); it != name.rend(); ++it) {
    *it = static_cast<char>('a' + index % kLetters);
    index /= kLetters;
  }
  return name;
}

}  // namespace

ScientificFloat Scientify(float value) {
  return ScientificFloat(value);
}

ScientificFloat Scientify(double value) {
  return ScientificFloat(value);
}

std::string Beautify(const ScientificFloat& value, int decimalPlaces) {
  if (decimalPlaces < 0) {
    throw ArgumentException("The number of decimal places cannot be negative.");
  }
  if (value.Power() < 3) return FormatFixed(static_cast<double>(value), 0, Grouping::Thousands);
  // For 1.5 and power 17 the remainder 2 gives 150, and group 5 gives "aa".
  const double scaled = static_cast<double>(value.Prefix()) * PowerOfTen(value.Power() % 3);
  // Drops the noise of widening a float, so 1.1f does not show extra digits when many decimal
  // places are asked for.
  const double rounded = std::nearbyint(scaled * 1000.0) / 1000.0;
  return FormatFixed(rounded, decimalPlaces, Grouping::None) + PresentationPostFix(value.Power());
}

std::string PresentationPostFix(int power) {
  const int group = power / 3;
  switch (group) {
    case 1:
      return "k";
    case 2:
      return "m";
    case 3:
      return "b";
    case 4:
      return "t";
    default:
      // Values below a thousand (and fractions) have no suffix.
      if (group < kFirstLetterGroup) return "";
      return LetterName(group - kFirstLetterGroup);
  }
}

}  // namespace makiru::Extensions
