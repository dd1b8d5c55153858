/*
 * Parse splits a body into decoded name and value pairs, kept in the body's order with unique
 * names, and refuses the whole body on the first bad part. The getters build on one another,
 * IntegerIn on Integer, Integer and Number on Text, Text on Find, so a missing field fails alike
 * in each. Find is a linear scan, kept short by the limit on fields.
 */
#include "tracker/Form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace makiru::tracker {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Messages name the field, never its value: the value may be the secret key.
std::string Unescape(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // An escape cut off by the end of the text, such as "%4", counts as a bad digit instead of
      // reading past the end.
      int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) {
        throw FormError(std::string(what) + " has a broken %-escape");
      }
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The two digits are skipped here and the loop's
      // own step passes the percent sign.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Form Form::Parse(std::string_view body) {
  // N separators make N + 1 parts, hence >= and not >. Counting first refuses an oversized body
  // before anything is decoded or stored.
  if (std::count(body.begin(), body.end(), '&') >= static_cast<std::ptrdiff_t>(kMaxFields)) {
    // Empty parts ("a=1&&b=2") count too: the count is a bound on the work, not a reading.
    throw FormError("the body has more than " + std::to_string(kMaxFields) + " fields");
  }
  Form form;
  std::unordered_set<std::string> names;
  std::size_t start = 0;
  // For "a=1&b=2", 7 bytes long, the parts start at 0 and 4, and start = 8 then ends the loop. An
  // empty body or a trailing '&' yields one empty part, which is skipped.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t equals = pair.find('=');
      // Only the first '=' splits: "a=b=c" has the value "b=c", and "a=" an empty one, while "=x"
      // is refused.
      if (equals == std::string_view::npos || equals == 0) {
        throw FormError("the body is not a form: part " + std::to_string(form._fields.size() + 1) +
                        " is not a name=value pair");
      }
      std::string name = Unescape(pair.substr(0, equals), "a field name");
      // Compared after decoding, so "a=1&%61=2" is caught as the same name given twice.
      if (!names.insert(name).second) {
        throw FormError("the field \"" + name + "\" is given twice");
      }
      std::string value = Unescape(pair.substr(equals + 1), "the field \"" + name + "\"");
      form._fields.emplace_back(std::move(name), std::move(value));
    }
    start = end + 1;
  }
  return form;
}

bool Form::Has(std::string_view name) const {
  return Find(name).has_value();
}

std::optional<std::string> Form::Find(std::string_view name) const {
  for (const auto& [key, value] : _fields) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string Form::Text(std::string_view name) const {
  auto value = Find(name);
  if (!value) throw FormError("the field \"" + std::string(name) + "\" is missing");
  return *value;
}

std::int64_t Form::Integer(std::string_view name) const {
  std::string text = Text(name);
  auto value = ParseInteger(text);
  if (!value) {
    throw FormError("the field \"" + std::string(name) + "\" is not a whole number");
  }
  return *value;
}

std::int64_t Form::IntegerIn(std::string_view name, std::int64_t least, std::int64_t most) const {
  std::int64_t value = Integer(name);
  // Both bounds are allowed values.
  if (value < least || value > most)
    throw OutOfRange("the field \"" + std::string(name) + "\"", least, most);
  return value;
}

double Form::Number(std::string_view name) const {
  std::string text = Text(name);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be reached: "1.5x" is
  // refused. It also accepts "inf" and "nan", which isfinite rules out.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    throw FormError("the field \"" + std::string(name) + "\" is not a number");
  }
  return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "-5" is accepted; "+5", " 5", "12x" and the empty text are not. A number beyond 64 bits, such
  // as 9223372036854775808, sets the error and is refused, not clamped.
  if (text.empty() || text[0] == '+' || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Builds the exception without throwing it; the caller throws.
FormError OutOfRange(std::string_view what, std::int64_t least, std::int64_t most) {
  return FormError(std::string(what) + " is out of range (" + std::to_string(least) + " to " +
                   std::to_string(most) + ")");
}

}  // namespace makiru::tracker
