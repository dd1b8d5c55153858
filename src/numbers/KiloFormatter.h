#pragma once
// Money amounts as the screens show them: in full up to 9.999, then with one truncated
// decimal and a letter (K thousands, M millions, B billions, T trillions for 64-bit amounts).
// Full stops separate the thousands, and the decimal is written with a full stop as well.
//
//   KiloFormatter::KiloFormat(9999);      // "9.999"
//   KiloFormatter::KiloFormat(12399);     // "12.3K" (truncated: a price never reads as more)
//   KiloFormatter::KiloFormat(-12345);    // "-12.3K"
//   KiloFormatter::KiloFormat(std::int64_t{1'000'000'000'000});   // "1T"
//
// Every amount has a text, the most negative ones included: their magnitude is taken in an
// unsigned type, so the int minimum reads "-2.1B" and the 64-bit minimum "-9223372T".

#include <cstdint>
#include <string>

namespace makiru::KiloFormatter {

std::string KiloFormat(int num);
std::string KiloFormat(std::int64_t num);

}  // namespace makiru::KiloFormatter
