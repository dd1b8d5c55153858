/*
 * Holds the panel level to one active view: Open refuses while one is active, and ChangePanel
 * closes the active view first and opens the next from a callback. Close hides the view and then
 * calls its OnClosed itself. When a view has closed, ContentClosed records it as the previous
 * panel before the base class does its part.
 */
#include "navigation/PanelManager.h"
#include "platform/WeakBind.h"

namespace makiru {

ContentBase* PanelManager::Open(const std::string& contentType) {
  return Open(std::make_shared<PanelParams>(contentType));
}

ContentBase* PanelManager::Open(std::shared_ptr<PanelParams> panelParams) {
  if (ContentBase* active = ActiveView()) {
    Log.Error(active->ContentType() + " is ALREADY opened. Close it or use ChangePanel");
    return nullptr;
  }
  if (panelParams) Log.Debug("Opening Panel: " + panelParams->ContentType());
  ContentBase* content = Initialize(panelParams);
  if (!content) return nullptr;
  auto* panel = dynamic_cast<PanelView*>(content);
  if (!panel) {
    // Every panel definition must be a panel; a plain view still opens as content.
    content->Open(std::shared_ptr<ContentParams>(std::move(panelParams)));
    return content;
  }
  // Stored ahead of Open, because PanelView::Open only passes the request on; an override can then
  // read it through Parameters().
  panel->SetPanelParams(panelParams);
  panel->Open(std::move(panelParams));
  return panel;
}

void PanelManager::ChangePanel(const std::string& contentType) {
  ChangePanel(std::make_shared<PanelParams>(contentType));
}

void PanelManager::ChangePanel(std::shared_ptr<PanelParams> panelParams) {
  if (!panelParams) {
    // Without a request there is no type to compare, so nothing is closed and Open deals with it.
    Open(std::move(panelParams));
    return;
  }
  if (CompareActiveContentType(panelParams->ContentType())) return;
  Log.Debug("Changing Panel To: " + panelParams->ContentType());
  // The capture shares ownership of the request until the open runs.
  CloseAndDo(BindWeak(this, [panelParams](PanelManager& self) { self.Open(panelParams); }));
}

PanelView* PanelManager::GetPanelView(const std::string& contentType) const {
  Ref<ContentBase> definition;
  if (!Definitions().TryGetValue(contentType, definition))
    throw ArgumentException("Content type " + contentType + " is not defined as a panel!");
  return dynamic_cast<PanelView*>(definition.Get());
}

void PanelManager::Close() {
  ContentManagerBase::Close();
  ContentBase* active = ActiveView();
  if (!active) return;
  Log.Debug("Closing Panel: " + active->ContentType());
  // The view may go away while it closes; the handle says so.
  Ref<ContentBase> view(active);
  view->Close();
  if (view) view->OnClosed();
}

void PanelManager::ContentClosed(bool isSuccess) {
  if (ContentBase* active = ActiveView()) {
    // A view that is not a PanelView is recorded as null.
    _previousPanelView = dynamic_cast<PanelView*>(active);
    Log.Debug("Panel Closed: " + active->ContentType());
  }
  ContentManagerBase::ContentClosed(isSuccess);
}

}  // namespace makiru
