#pragma once
// Conversions into scientific numbers and their short text form.
//
//   Extensions::Scientify(1500.0f);                                // 1.5 x 10^3
//   Extensions::Beautify(ScientificFloat(1.25f, 6), 2);            // "1.25m"
//   Extensions::Beautify(ScientificFloat(9.5f, 2), 2);             // "950"
//   Extensions::PresentationPostFix(17);                           // "aa"
//
// Suffixes go k, m, b, t, then two letters aa ... zz (10^15 to 10^2042); powers beyond that
// take three letters (aaa ...) and so on, so every power has a suffix made of letters.

#include <string>

#include "numbers/ScientificFloat.h"

namespace makiru::Extensions {

ScientificFloat Scientify(float value);
ScientificFloat Scientify(double value);

// Below 10^3: the whole number with thousands separators ("950", "1,000"). From 10^3: the
// digits above the suffix, rounded to three decimals and written with at most decimalPlaces
// fraction digits, trailing zeros dropped, then the suffix ("15k"). A negative decimalPlaces
// throws ArgumentException.
std::string Beautify(const ScientificFloat& value, int decimalPlaces);

std::string PresentationPostFix(int power);

}  // namespace makiru::Extensions
