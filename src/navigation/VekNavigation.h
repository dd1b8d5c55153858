/*
 * Gives other code one place to reach the panel, popup and overlay managers: each setter stores a
 * pointer in a Ref, and the matching getter returns what that Ref yields.
 */
#pragma once
// The scene component that holds the interface scene's three managers.

#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class VekNavigation : public Component {
 public:
  // The return type needs its makiru:: prefix because, inside this class, the plain name
  // PanelManager means this method.
  makiru::PanelManager* PanelManager() const { return _panelManager.Get(); }
  void SetPanelManager(makiru::PanelManager* manager) { _panelManager = manager; }
  makiru::PopupManager* PopupManager() const { return _popupManager.Get(); }
  void SetPopupManager(makiru::PopupManager* manager) { _popupManager = manager; }
  makiru::OverlayManager* OverlayManager() const { return _overlayManager.Get(); }
  void SetOverlayManager(makiru::OverlayManager* manager) { _overlayManager = manager; }

 private:
  Ref<makiru::PanelManager> _panelManager;
  Ref<makiru::PopupManager> _popupManager;
  Ref<makiru::OverlayManager> _overlayManager;
};

}  // namespace makiru
