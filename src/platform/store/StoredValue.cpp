/*
 * Conversions run through two layers. Numeric first reduces a stored value to an integer or a
 * real, parsing text on the way, and AsLong and AsFloat then check that the number fits the
 * requested type. AsInt and AsBool build on AsLong, so they inherit its rules for texts and whole
 * reals. AsString and Describe look at the stored alternative directly and never parse. No state
 * is shared, and a failed conversion is an empty optional rather than an exception.
 */
#include "platform/store/StoredValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace makiru {
namespace {

// 2^63, the first double past the 64-bit range.
constexpr double kLongLimit = 9223372036854775808.0;

// The upper bound is exclusive because 2^63 itself does not fit, while -2^63 does. Both checks
// must precede the cast, which is undefined for NaN, infinity or an out-of-range double. 5.0 gives
// 5, 5.5 gives nullopt.
std::optional<std::int64_t> WholeReal(double value) {
  if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
  if (value < -kLongLimit || value >= kLongLimit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

// Only the range is checked, not precision: 0.1 is accepted and rounded to the nearest float.
std::optional<float> RealAsFloat(double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(value);
}

// A number written out in full, as an integer or as a real.
std::optional<StoredValue> ParseNumber(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::int64_t whole = 0;
  // The integer parse goes first so that long numbers keep every digit: 9007199254740993 would
  // lose its last one as a double. Requiring `at == end` rejects partial matches, so "12345.5"
  // stops at the point and falls through to the real parse, and "12abc" fails both. Empty text
  // fails both too.
  if (auto [at, error] = std::from_chars(begin, end, whole); error == std::errc() && at == end)
    return StoredValue::Integer(whole);
  double real = 0;
  // Integers too large for 64 bits land here as reals. "inf" and "nan" also parse, and are turned
  // down later by the finite checks.
  if (auto [at, error] = std::from_chars(begin, end, real); error == std::errc() && at == end)
    return StoredValue::Real(real);
  return std::nullopt;
}

std::optional<StoredValue> Numeric(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.data)) return ParseNumber(*text);
  if (std::holds_alternative<std::int64_t>(value.data) ||
      std::holds_alternative<double>(value.data))
    return value;
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> AsLong(const StoredValue& value) {
  const auto number = Numeric(value);
  if (!number) return std::nullopt;
  if (const auto* whole = std::get_if<std::int64_t>(&number->data)) return *whole;
  // Numeric yields nothing but integers and reals, so this get cannot throw. The text "5.0"
  // arrives here as a real and becomes 5.
  return WholeReal(std::get<double>(number->data));
}

std::optional<std::int32_t> AsInt(const StoredValue& value) {
  const auto whole = AsLong(value);
  if (!whole || *whole < std::numeric_limits<std::int32_t>::min() ||
      *whole > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*whole);
}

std::optional<float> AsFloat(const StoredValue& value) {
  const auto number = Numeric(value);
  if (!number) return std::nullopt;
  if (const auto* whole = std::get_if<std::int64_t>(&number->data)) {
    // A float has 24 significant bits: 16777216 survives the round trip, 16777217 comes back as
    // 16777216 and is refused. The comparison avoids casting back to an integer, since the largest
    // 64-bit values round up to 2^63, which would overflow.
    const auto converted = static_cast<float>(*whole);
    // Exact only when the float holds the very integer.
    if (static_cast<long double>(converted) != static_cast<long double>(*whole))
      return std::nullopt;
    return converted;
  }
  return RealAsFloat(std::get<double>(number->data));
}

std::optional<std::string> AsString(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.data)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&value.data)) return std::to_string(*whole);
  return std::nullopt;
}

std::optional<bool> AsBool(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.data)) {
    if (*text == "true") return true;
    if (*text == "false") return false;
  }
  // Numbers in any stored form count here, so 1, 1.0 and "1" are all true, while 2 and "TRUE" give
  // nullopt.
  const auto whole = AsLong(value);
  if (whole && (*whole == 0 || *whole == 1)) return *whole == 1;
  return std::nullopt;
}

std::string Describe(const StoredValue& value, std::size_t limit) {
  if (std::holds_alternative<std::monostate>(value.data)) return "NULL";
  if (const auto* whole = std::get_if<std::int64_t>(&value.data)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value.data)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", *real);
    return text;
  }
  if (const auto* blob = std::get_if<StoredBlob>(&value.data))
    return "a blob of " + std::to_string(blob->bytes.size()) + " bytes";
  const auto& text = std::get<std::string>(value.data);
  // Control bytes (a NUL, a line break) would break the one-line message.
  std::string shown = text.substr(0, limit);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (text.size() <= limit) return "\"" + shown + "\"";
  return "\"" + shown + "\"... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace makiru
