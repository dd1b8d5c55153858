#include "navigation/NavigationComponents.h"

#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PanelView.h"

namespace makiru {

void RegisterNavigationComponents(ComponentRegistry& registry) {
  registry.Register<Nav>("Nav");
  registry.Register<PanelManager>("PanelManager");
  registry.Register<PanelView>("PanelView");
}

}  // namespace makiru
