#pragma once
// Connects the level cycle to the real screens: panel requests go to the panel manager
// (Nav::Panel()) and the level cover is the scene's CrossfadeBehaviour.
//
//   GameFlowScreens screens;
//   GameFlowServices::Connect(static_cast<PanelNavigator*>(&screens));
//   GameFlowServices::Connect(static_cast<ScreenTransition*>(&screens));
//   ...
//   GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));   // before it goes away
//
// The managers and the cover are looked up at each call. When the scene has no panel manager
// the request is reported on the console's error channel; when it has no cover, the
// transition calls straight back, so the game still runs.

#include "game/GameFlowServices.h"

namespace makiru {

class GameFlowScreens final : public PanelNavigator, public ScreenTransition {
 public:
  void Open(const std::string& contentType) override;
  void ChangePanel(const std::string& contentType) override;
  void ChangePanel(GameOverPanelParams params) override;
  void Close() override;

  void BeginTransition(std::function<void()> onCovered) override;
  void EndTransition(std::function<void()> onDone) override;
};

}  // namespace makiru
