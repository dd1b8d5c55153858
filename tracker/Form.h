#pragma once
// A request form as the client sends it: the body of an application/x-www-form-urlencoded POST,
// read into its fields in the order they came.
//
//   Form form = Form::Parse("clientApiVersion=1.2&gameId=7&deviceId=a%20b");
//   std::int64_t game = form.Integer("gameId");   // 7
//   std::string device = form.Text("deviceId");    // "a b"
//
// A body that is not a form, and a field that is missing or of the wrong kind, throw FormError
// with a message that names the field: the server answers it with HTTP 400. A field given twice
// is refused too, since no client sends one twice and either reading of it would be a guess.
// A body of more than kMaxFields fields is refused before its fields are read, so a form costs
// time in proportion to its length and never more.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace makiru::tracker {

class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Form {
 public:
  // Far more than any request of the client carries (the handshake has twelve).
  static constexpr std::size_t kMaxFields = 64;

  static Form Parse(std::string_view body);

  bool Has(std::string_view name) const;
  std::optional<std::string> Find(std::string_view name) const;

  std::string Text(std::string_view name) const;
  // A whole decimal number (an optional minus sign, then digits) within 64 bits.
  std::int64_t Integer(std::string_view name) const;
  // A whole number from `least` to `most`; outside them a FormError that names the field and
  // the range.
  std::int64_t IntegerIn(std::string_view name, std::int64_t least, std::int64_t most) const;
  // A decimal number as the client writes one with invariant formatting ("1.4", "-2", "3e2").
  double Number(std::string_view name) const;

  const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }

 private:
  std::vector<std::pair<std::string, std::string>> _fields;
};

// The value of text read as a whole decimal integer, or nothing.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// The FormError for a value of `what` (a field, or a member of a field's JSON) outside its
// range, naming both.
FormError OutOfRange(std::string_view what, std::int64_t least, std::int64_t most);

}  // namespace makiru::tracker
