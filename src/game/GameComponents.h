#pragma once
// Makes the game's components known to template data by their type names.

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace makiru
