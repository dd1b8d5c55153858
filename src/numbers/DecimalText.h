#pragma once
// Decimal texts as the game's English culture writes them: a full stop before the fraction,
// commas between groups of three integer digits. Shared by the money and scientific texts.
//
//   FormatFixed(1234.5, 0, Grouping::Thousands);   // "1,235"
//   FormatFixed(1.125, 2, Grouping::None);         // "1.13"
//   FormatFixedDecimals(0.5, 2);                   // "0.50"
//
// Rounding works on the number's first 15 significant digits and rounds halves away from
// zero, so a value that reads as 2.675 becomes 2.68 although its binary value lies just below.

#include <cstdint>
#include <string>

namespace makiru {

enum class Grouping { None, Thousands };

// Commas between groups of three digits of a run of digits ("1234567" gives "1,234,567").
std::string GroupThousands(const std::string& digits);

// At most maxFractionDigits after the point, trailing zeros dropped; no point without a
// fraction. A value that rounds to zero is written "0", never "-0".
std::string FormatFixed(double value, int maxFractionDigits, Grouping grouping);

// Exactly `decimals` digits after the point (none: no point), trailing zeros kept, no grouping,
// as a fixed-point format writes them. Rounds as FormatFixed does; a value that is not finite
// is written as 0 ("0.00").
std::string FormatFixedDecimals(double value, int decimals);

}  // namespace makiru
