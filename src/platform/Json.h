#pragma once
// The JSON value type with the whole JSON library behind it, for the files that build, read or
// copy values. Headers that only name the type include platform/JsonFwd.h, which keeps the
// library out of every file that merely declares a component.
//
//   #include "platform/Json.h"
//   const double speed = fields.value("speed", 1.0);

#include <nlohmann/json.hpp>

#include "platform/JsonFwd.h"
