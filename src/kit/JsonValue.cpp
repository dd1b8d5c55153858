#include "kit/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace makiru::kit {

std::optional<std::int64_t> JsonValue::AsInteger() const {
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return *i;
  if (const auto* d = std::get_if<double>(&_value)) {
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> JsonValue::AsDouble() const {
  if (const auto* d = std::get_if<double>(&_value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
  return std::nullopt;
}

std::string JsonValue::ToText() const {
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&_value)) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
    return std::string(buffer, end);
  }
  if (const auto* b = std::get_if<bool>(&_value)) return *b ? "True" : "False";
  if (const auto* s = std::get_if<std::string>(&_value)) return *s;
  return {};
}

const JsonValue* JsonValue::Find(const JsonObject& object, const std::string& key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &it->second;
}

}  // namespace makiru::kit
