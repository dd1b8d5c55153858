#pragma once
// Makes the game interface's components known to template data by their type names.

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterGameUiComponents(ComponentRegistry& registry);

}  // namespace makiru
