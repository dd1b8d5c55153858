#pragma once
// The access point to the navigation managers, and the back-button rule.
//
//   if (PanelManager* panels = Nav::Panel()) panels->ChangePanel("InGamePanel");
//
// Panel() caches the manager it finds; when the cache is empty or its object has been
// destroyed, it looks up the first active PanelManager in the scene again (nullptr when there
// is none). As a scene component, Nav listens to the engine's back button (Escape on the
// desktop) while it is enabled and applies HandleEscapeButton.
//
// Back button: with a panel open that is not the main menu, change to the main menu panel
// (when the program defines one); on the main menu, a second press within 1000 ms of the
// previous one quits the application. Times are the engine's real time.

#include "navigation/PanelManager.h"
#include "navigation/VekNavigation.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace makiru {

class Nav : public VekNavigation {
 public:
  static makiru::PanelManager* Panel();

  static void HandleEscapeButton();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBackButton() { HandleEscapeButton(); }

  static inline Ref<makiru::PanelManager> _panel;
  // Real time of the last press on the main menu; starts long before any press.
  static double _lastQuitRequested;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
