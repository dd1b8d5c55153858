#pragma once
// The name of the JSON value type that templates, stats and summaries are written in, without
// the JSON library itself: enough to declare functions that take or return one (a component's
// Configure, a stat's reader). A file that builds, reads or copies values includes
// platform/Json.h instead.
//
//   #include "platform/JsonFwd.h"
//   void Configure(const Json& fields) override;
//
// Objects keep their members in the order they were added, so texts written from a Json read
// as the code built them.

#include <nlohmann/json_fwd.hpp>

namespace makiru {

using Json = nlohmann::ordered_json;

}  // namespace makiru
