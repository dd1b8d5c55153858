#pragma once
// The scene component that holds the interface scene's managers. Only the panel manager
// exists in this program; the popup and overlay managers join it when they are built.

#include "navigation/PanelManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class VekNavigation : public Component {
 public:
  makiru::PanelManager* PanelManager() const { return _panelManager.Get(); }
  void SetPanelManager(makiru::PanelManager* manager) { _panelManager = manager; }

 private:
  Ref<makiru::PanelManager> _panelManager;
};

}  // namespace makiru
