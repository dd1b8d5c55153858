#pragma once
// Readers for the members of template data that interface and effect components share:
// 2D vectors as [x, y] and colours as [r, g, b] or [r, g, b, a] with components in 0..1.
// A missing member yields the fallback; a malformed one throws the JSON library's type error,
// which instantiation reports with the template's name.

#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Math.h"

namespace makiru {

inline Vector2 ReadVector2(const Json& fields, const char* member, Vector2 fallback) {
  if (!fields.contains(member)) return fallback;
  const Json& v = fields.at(member);
  return {v.at(0).get<float>(), v.at(1).get<float>()};
}

inline Color ReadColor(const Json& fields, const char* member, Color fallback) {
  if (!fields.contains(member)) return fallback;
  const Json& v = fields.at(member);
  return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(),
          v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}

}  // namespace makiru
