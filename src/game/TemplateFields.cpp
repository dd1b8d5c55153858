/*
 * Looks up a named JSON field, checks its kind and converts it, giving the caller's fallback, or
 * an empty list from Strings, instead of failing.
 */
#include "game/TemplateFields.h"

#include "platform/Json.h"

namespace makiru::TemplateFields {

std::string String(const Json& fields, const char* name, std::string fallback) {
  const auto it = fields.find(name);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

float Float(const Json& fields, const char* name, float fallback) {
  const auto it = fields.find(name);
  return it != fields.end() && it->is_number() ? it->get<float>() : fallback;
}

int Int(const Json& fields, const char* name, int fallback) {
  const auto it = fields.find(name);
  // Stricter than Float: a number written as 3.0 is not an integer to the parser and gives the
  // fallback, while Float takes both 3 and 3.0.
  return it != fields.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

Vector3 Vector(const Json& fields, const char* name, Vector3 fallback) {
  const auto it = fields.find(name);
  // The size is checked before the indexing below. One bad element rejects the whole vector, so
  // [0, "a", 5] gives the fallback, not a mix of both.
  if (it == fields.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const Json& v : *it)
    if (!v.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

std::vector<std::string> Strings(const Json& fields, const char* name) {
  std::vector<std::string> values;
  const auto it = fields.find(name);
  if (it == fields.end() || !it->is_array()) return values;
  for (const Json& v : *it)
    if (v.is_string()) values.push_back(v.get<std::string>());
  return values;
}

}  // namespace makiru::TemplateFields
