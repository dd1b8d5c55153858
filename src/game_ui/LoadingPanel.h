#pragma once
// The panel that covers the screen while the game starts up. It closes without a result
// (Closed(false)): nothing was decided on it.

#include <memory>

#include "navigation/PanelView.h"

namespace makiru {

class LoadingPanel : public PanelView {
 public:
  using PanelView::Open;
  void Open(std::shared_ptr<PanelParams> panelParams) override;
};

}  // namespace makiru
