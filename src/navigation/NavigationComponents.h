#pragma once
// Makes the navigation framework's components known to template data by their type names:
// "Nav", the managers "PanelManager", "PopupManager" and "OverlayManager" (template field
// "definitions": the definitions resource), "PanelView" and "OverlayView" (views without
// behaviour of their own) and the dimming layer "BlackenManager".

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterNavigationComponents(ComponentRegistry& registry);

}  // namespace makiru
