#pragma once
// A value read from JSON text by Json::Deserialize: no value (JSON null, or malformed input),
// a bool, a 64-bit integer (a number written without a decimal point), a double (one with
// a point), a string, a list of values, or a string-keyed dictionary of values.
//
//   const JsonValue answer = Json::Deserialize(body);
//   if (const JsonObject* members = answer.AsObject())
//     if (auto id = JsonValue::Find(*members, "playerId")) id->AsInteger();
//
// Numbers convert like the general numeric conversion callers use: an integer reads as a
// double and a double as an integer (truncated), so both kinds are accepted where a number is
// read. A plain value type.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace makiru::kit {

class JsonValue;
using JsonArray = std::vector<JsonValue>;

// A string-keyed dictionary of values, kept as one array sorted by key (objects in answers are
// small and read far more often than changed; one allocation instead of one per member).
class JsonObject {
 public:
  using Member = std::pair<std::string, JsonValue>;

  JsonObject() = default;
  // A later duplicate key replaces the earlier one.
  JsonObject(std::initializer_list<Member> members);

  const JsonValue* Find(std::string_view key) const;
  bool contains(std::string_view key) const { return Find(key) != nullptr; }
  // Throws std::out_of_range for a missing key.
  const JsonValue& at(std::string_view key) const;
  void insert_or_assign(std::string key, JsonValue value);
  std::size_t size() const { return _members.size(); }
  bool empty() const { return _members.empty(); }
  // In key order.
  std::vector<Member>::const_iterator begin() const { return _members.begin(); }
  std::vector<Member>::const_iterator end() const { return _members.end(); }

  bool operator==(const JsonObject& other) const;

  // For readers: members appended in text order, then sorted once, the last duplicate kept.
  void Reserve(std::size_t count) { _members.reserve(count); }
  void Append(std::string key, JsonValue value);
  void Seal();

 private:
  std::vector<Member> _members;
};

class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : _value(value) {}
  JsonValue(std::int64_t value) : _value(value) {}
  JsonValue(int value) : _value(static_cast<std::int64_t>(value)) {}
  JsonValue(double value) : _value(value) {}
  JsonValue(std::string value) : _value(std::move(value)) {}
  JsonValue(const char* value) : _value(std::string(value)) {}
  JsonValue(JsonArray value) : _value(std::move(value)) {}
  JsonValue(JsonObject value) : _value(std::move(value)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
  bool IsBool() const { return std::holds_alternative<bool>(_value); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(_value); }
  bool IsDouble() const { return std::holds_alternative<double>(_value); }
  bool IsNumber() const { return IsInteger() || IsDouble(); }
  bool IsString() const { return std::holds_alternative<std::string>(_value); }
  bool IsArray() const { return std::holds_alternative<JsonArray>(_value); }
  bool IsObject() const { return std::holds_alternative<JsonObject>(_value); }

  const bool* AsBool() const { return std::get_if<bool>(&_value); }
  const std::string* AsString() const { return std::get_if<std::string>(&_value); }
  const JsonArray* AsArray() const { return std::get_if<JsonArray>(&_value); }
  const JsonObject* AsObject() const { return std::get_if<JsonObject>(&_value); }
  JsonObject* AsObject() { return std::get_if<JsonObject>(&_value); }
  // Either numeric kind; none for anything else.
  std::optional<std::int64_t> AsInteger() const;
  std::optional<double> AsDouble() const;

  // The value's text form: integers in decimal, doubles in their shortest round-trip form
  // ("2.5", "0"), bools "True" and "False", strings as they are, no value as "".
  std::string ToText() const;

  // The member `key` of an object, or nullptr.
  static const JsonValue* Find(const JsonObject& object, std::string_view key) {
    return object.Find(key);
  }

  bool operator==(const JsonValue&) const = default;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArray, JsonObject>
      _value;
};

}  // namespace makiru::kit
