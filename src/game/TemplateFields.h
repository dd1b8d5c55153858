#pragma once
// Reading the fields of a component's template data: each reader returns the field when it
// is present and of the right kind, else the fallback (the component's default), so a
// template only names what differs from the defaults.
//
//   _zAngleOffset = TemplateFields::Float(fields, "zAngleOffset", _zAngleOffset);
//   _rotation = TemplateFields::Vector(fields, "rotation", _rotation);   // [x, y, z]

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru::TemplateFields {

std::string String(const Json& fields, const char* name, std::string fallback);
float Float(const Json& fields, const char* name, float fallback);
int Int(const Json& fields, const char* name, int fallback);
// An array of three numbers.
Vector3 Vector(const Json& fields, const char* name, Vector3 fallback);
// An array of strings; entries of another kind are skipped.
std::vector<std::string> Strings(const Json& fields, const char* name);

}  // namespace makiru::TemplateFields
