/*
 * Passes a panel's request on to the base open, storing it first in OpenPanel so that an override
 * can already read it, and gives outside callers copies.
 */
#include "navigation/PanelView.h"

namespace makiru {

void PanelView::Open(std::shared_ptr<PanelParams> panelParams) {
  ContentBase::Open(std::shared_ptr<ContentParams>(std::move(panelParams)));
}

void PanelView::OpenPanel(std::shared_ptr<PanelParams> panelParams) {
  _panelParams = panelParams;
  Open(std::move(panelParams));
}

void PanelView::ClosePanel() {
  Close();
  OnClosed();
}

std::shared_ptr<PanelParams> PanelView::GetParameters() const {
  return _panelParams ? _panelParams->CreateShallowCopy() : nullptr;
}

}  // namespace makiru
