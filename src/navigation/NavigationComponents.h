#pragma once
// Makes the navigation framework's components known to template data by their type names:
// "Nav", "PanelManager" (template field "definitions": the definitions resource) and
// "PanelView" (a panel without behaviour of its own).

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterNavigationComponents(ComponentRegistry& registry);

}  // namespace makiru
