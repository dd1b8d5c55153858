/*
 * Opens through PanelView, then marks the result as unsuccessful.
 */
#include "game_ui/LoadingPanel.h"

namespace makiru {

void LoadingPanel::Open(std::shared_ptr<PanelParams> panelParams) {
  PanelView::Open(std::move(panelParams));
  SetIsSuccess(false);
}

}  // namespace makiru
