#pragma once
// Readers for the members of the render components' template data: vectors as [x, y, z] and
// colours as [r, g, b] or [r, g, b, a] in 0..1. A missing member yields the fallback; a
// malformed one throws the JSON library's type error, which instantiation reports.

#include <stdexcept>

#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Math.h"

namespace makiru {

class ShapeNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Kept apart from the interface's readers of the same shape, which other headers declare.
namespace template_data {

inline Vector3 ReadVector3(const Json& fields, const char* member, Vector3 fallback) {
  if (!fields.contains(member)) return fallback;
  const Json& v = fields.at(member);
  return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

inline Color ReadColor(const Json& fields, const char* member, Color fallback) {
  if (!fields.contains(member)) return fallback;
  const Json& v = fields.at(member);
  return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(),
          v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}

}  // namespace template_data

}  // namespace makiru
