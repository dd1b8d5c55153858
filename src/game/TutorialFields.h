#pragma once
// Reading the hints' template fields.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Math.h"

namespace makiru::TutorialFields {

// `fields[name]` as [x, y, z], or `fallback` when it is missing or malformed.
inline Vector3 ReadVector3(const Json& fields, const char* name, Vector3 fallback) {
  if (!fields.contains(name)) return fallback;
  const Json& v = fields[name];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// `fields[name]` as a list of strings; other entries are left out.
inline std::vector<std::string> ReadStrings(const Json& fields, const char* name) {
  std::vector<std::string> strings;
  if (!fields.contains(name) || !fields[name].is_array()) return strings;
  for (const Json& entry : fields[name])
    if (entry.is_string()) strings.push_back(entry.get<std::string>());
  return strings;
}

}  // namespace makiru::TutorialFields
