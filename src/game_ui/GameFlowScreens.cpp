/*
 * Forwards each request to the panel manager or cover the scene has at that moment, keeping no
 * pointer between calls. A panel request without a manager is logged and dropped, whereas a
 * transition without a cover still runs its callback, because the caller's next step, such as
 * building the level, hangs on it.
 */
#include "game_ui/GameFlowScreens.h"

#include "game_ui/CrossfadeBehaviour.h"
#include "navigation/Nav.h"
#include "platform/Console.h"

namespace makiru {
namespace {

// `request` serves the error message alone. The result may be null, so callers test it.
PanelManager* Panels(const std::string& request) {
  PanelManager* panels = Nav::Panel();
  if (!panels) Console::Error("GameFlowScreens: no PanelManager in the scene for " + request);
  return panels;
}

}  // namespace

void GameFlowScreens::Open(const std::string& contentType) {
  if (PanelManager* panels = Panels("Open " + contentType)) panels->Open(contentType);
}

void GameFlowScreens::ChangePanel(const std::string& contentType) {
  if (PanelManager* panels = Panels("ChangePanel " + contentType)) panels->ChangePanel(contentType);
}

void GameFlowScreens::ChangePanel(GameOverPanelParams params) {
  // The content type is read for the message before the parameters are moved into the shared
  // object that is handed to the manager.
  if (PanelManager* panels = Panels("ChangePanel " + params.ContentType()))
    panels->ChangePanel(std::make_shared<GameOverPanelParams>(std::move(params)));
}

void GameFlowScreens::Close() {
  if (PanelManager* panels = Panels("Close")) panels->Close();
}

void GameFlowScreens::BeginTransition(std::function<void()> onCovered) {
  if (CrossfadeBehaviour* cover = CrossfadeBehaviour::Instance()) {
    cover->BeginTransition(std::move(onCovered));
    return;
  }
  Console::Error("GameFlowScreens: no CrossfadeBehaviour in the scene; the level loads uncovered");
  if (onCovered) onCovered();
}

void GameFlowScreens::EndTransition(std::function<void()> onDone) {
  if (CrossfadeBehaviour* cover = CrossfadeBehaviour::Instance()) {
    cover->EndTransition(std::move(onDone));
    return;
  }
  if (onDone) onDone();
}

}  // namespace makiru
