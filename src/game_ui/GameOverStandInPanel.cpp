#include "game_ui/GameOverStandInPanel.h"

#include "game/GameOverPanelParams.h"
#include "kit/CoroutineController.h"
#include "platform/Console.h"

namespace makiru {

void GameOverStandInPanel::Open(std::shared_ptr<PanelParams> panelParams) {
  auto gameOver = std::dynamic_pointer_cast<GameOverPanelParams>(panelParams);
  PanelView::Open(std::move(panelParams));
  if (!gameOver) {
    Console::Error("GameOverStandInPanel: opened without GameOverPanelParams; nothing to finish");
    return;
  }
  // Not within the open: the game flow closes this panel when it hears the end.
  CoroutineController::DoAfterGivenTime(0, [gameOver] {
    if (gameOver->onCompleted) gameOver->onCompleted();
  });
}

}  // namespace makiru
