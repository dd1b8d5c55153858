/*
 * Binds component classes to the names that template data uses for them; the strings must match
 * the templates, so changing one stops templates with the old name from finding their component.
 */
#include "navigation/NavigationComponents.h"

#include "navigation/BlackenManager.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PanelView.h"

namespace makiru {

void RegisterNavigationComponents(ComponentRegistry& registry) {
  registry.Register<Nav>("Nav");
  registry.Register<PanelManager>("PanelManager");
  registry.Register<PanelView>("PanelView");
  registry.Register<PopupManager>("PopupManager");
  registry.Register<OverlayManager>("OverlayManager");
  registry.Register<OverlayView>("OverlayView");
  registry.Register<BlackenManager>("BlackenManager");
}

}  // namespace makiru
