#pragma once
// Holds the "GameOverPanel" place until the real game-over panel exists: it shows nothing of
// its own and reports the level's end one frame after it opened, so the level cycle keeps
// going. Its parameters must be GameOverPanelParams; their onCompleted runs once per opening.
//
// Template data: {"type": "GameOverStandInPanel"}

#include <memory>

#include "navigation/PanelView.h"

namespace makiru {

class GameOverStandInPanel : public PanelView {
 public:
  using PanelView::Open;
  void Open(std::shared_ptr<PanelParams> panelParams) override;
};

}  // namespace makiru
