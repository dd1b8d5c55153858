#pragma once
// A way of writing a scientific number as text, for whatever shows one (a counter on screen).
//
//   ScientificFloatFormatter short2 = [](const ScientificFloat& v) {
//     return Extensions::Beautify(v, 2);
//   };

#include <functional>
#include <string>

#include "numbers/ScientificFloat.h"

namespace makiru {

using ScientificFloatFormatter = std::function<std::string(const ScientificFloat&)>;

}  // namespace makiru
