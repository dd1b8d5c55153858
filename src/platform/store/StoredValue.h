#pragma once
// One value of the key-value store as the file holds it, and its exact conversions.
//
//   StoredValue money = StoredValue::Text("12345.5");
//   AsFloat(money);          // 12345.5f: the text is a number a float holds
//   AsInt(money);            // nullopt: not a whole number
//   Describe(money);         // "\"12345.5\"", for a warning
//
// The file keeps each value with SQLite's own storage class (NULL, integer, real, text or
// blob), whatever kind the row claims. Readers take the value as the type they need when it
// converts without losing anything: an integer read as an int must fit in 32 bits, a real
// read as a float must be finite and within a float's range, a text must be a number in full.
// Anything else is nullopt, so the caller can say so and fall back, rather than play a wrong
// value (2^32 + 5 as 5, infinity as money).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace makiru {

struct StoredBlob {
  std::string bytes;
  bool operator==(const StoredBlob&) const = default;
};

struct StoredValue {
  using Data = std::variant<std::monostate, std::int64_t, double, std::string, StoredBlob>;
  Data data;

  static StoredValue Integer(std::int64_t value) { return {Data{value}}; }
  static StoredValue Real(double value) { return {Data{value}}; }
  static StoredValue Text(std::string value) { return {Data{std::move(value)}}; }
  bool operator==(const StoredValue&) const = default;
};

std::optional<std::int64_t> AsLong(const StoredValue& value);
std::optional<std::int32_t> AsInt(const StoredValue& value);
std::optional<float> AsFloat(const StoredValue& value);
// Text as it is; an integer as its decimal digits. Reals and blobs have no one text form.
std::optional<std::string> AsString(const StoredValue& value);
// 0 or 1 (as written for booleans), or the texts "true" and "false".
std::optional<bool> AsBool(const StoredValue& value);

// The value for a message: numbers as written, texts quoted and cut to `limit` characters
// with their full length, blobs by size.
std::string Describe(const StoredValue& value, std::size_t limit = 40);

}  // namespace makiru
