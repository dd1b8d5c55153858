#pragma once
// The base of every panel: a full-screen view of the panel manager. A panel is shown by
// Open and hidden by Close; the manager calls Close and then OnClosed itself, so a panel
// without a closing sequence only has to hide.
//
//   class InGamePanel : public PanelView {
//     void Open(std::shared_ptr<PanelParams> panelParams) override {
//       ...fill the panel...;
//       PanelView::Open(std::move(panelParams));
//     }
//   };
//
// Derived panels read their own parameter type from Parameters():
//   auto params = std::dynamic_pointer_cast<GameOverPanelParams>(Parameters());

#include <memory>

#include "kit/ZelLog.h"
#include "navigation/ContentBase.h"
#include "navigation/PanelParams.h"

namespace makiru {

class PanelView : public ContentBase {
 public:
  using ContentBase::Open;
  // The standard open: initialise from the parameters, activate, raise Opening.
  virtual void Open(std::shared_ptr<PanelParams> panelParams);

  // Stores the parameters, then Open.
  void OpenPanel(std::shared_ptr<PanelParams> panelParams);
  // Close, then OnClosed.
  void ClosePanel();
  // A shallow copy of the current parameters (empty before the first opening), so callers
  // may change it without touching the open panel's.
  std::shared_ptr<PanelParams> GetParameters() const;

  // The manager stores the request here before it opens the panel.
  void SetPanelParams(std::shared_ptr<PanelParams> panelParams) {
    _panelParams = std::move(panelParams);
  }

  ZelLog Log{"PanelView", DebugLevels::Info};

 protected:
  const std::shared_ptr<PanelParams>& Parameters() const { return _panelParams; }

 private:
  std::shared_ptr<PanelParams> _panelParams;
};

}  // namespace makiru
