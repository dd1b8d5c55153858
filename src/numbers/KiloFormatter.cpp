#include "numbers/KiloFormatter.h"

#include <algorithm>

#include "numbers/DecimalText.h"

namespace makiru::KiloFormatter {

namespace {

constexpr std::int64_t kAbbreviateFrom = 10'000;

struct Scale {
  std::uint64_t divisor;
  char letter;
};

Scale ScaleOf(std::uint64_t magnitude) {
  if (magnitude >= 1'000'000'000'000u) return {1'000'000'000'000u, 'T'};
  if (magnitude >= 1'000'000'000u) return {1'000'000'000u, 'B'};
  if (magnitude >= 1'000'000u) return {1'000'000u, 'M'};
  return {1'000u, 'K'};
}

// Whole integers keep the first decimal exact: tenths are counted by integer division, which
// truncates, so 12399 shows 12.3K and never rounds up to a value the player does not have.
std::string Abbreviate(std::uint64_t magnitude) {
  const Scale scale = ScaleOf(magnitude);
  const std::uint64_t tenths = magnitude / (scale.divisor / 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += std::to_string(tenths % 10);
  }
  text += scale.letter;
  return text;
}

// Negating the 64-bit minimum overflows; its magnitude does fit an unsigned 64-bit integer.
std::uint64_t Magnitude(std::int64_t num) {
  return num < 0 ? 0u - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
}

// The texts are shown with full stops whatever the grouping character was.
std::string CommasToFullStops(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

}  // namespace

// The int range ends below a trillion, so the 64-bit rules give the int texts as well.
std::string KiloFormat(int num) {
  return KiloFormat(static_cast<std::int64_t>(num));
}

// Texts are built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal put in
// front of a temporary string.
std::string KiloFormat(std::int64_t num) {
  const std::uint64_t magnitude = Magnitude(num);
  std::string text = num < 0 ? "-" : "";
  text += magnitude >= kAbbreviateFrom ? Abbreviate(magnitude)
                                       : GroupThousands(std::to_string(magnitude));
  return CommasToFullStops(std::move(text));
}

}  // namespace makiru::KiloFormatter
