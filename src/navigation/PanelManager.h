#pragma once
// Keeps exactly one full-screen panel open. Opening while a panel is open is refused;
// ChangePanel closes the open panel and opens the next one fixed step (real time) after the
// old one has reported Closed, so in between no panel is active.
//
//   Nav::Panel()->Open("LoadingPanel");
//   Nav::Panel()->ChangePanel("InGamePanel");   // Loading closes now, InGame opens a step later
//
// Panels have no closing sequence at this level: Close hides the panel and it reports Closed
// within the same call. Reached through Nav::Panel(). Main thread only.

#include <memory>
#include <stdexcept>
#include <string>

#include "kit/Exceptions.h"
#include "kit/ZelLog.h"
#include "navigation/ContentManagerBase.h"
#include "navigation/PanelParams.h"
#include "navigation/PanelView.h"

namespace makiru {

class PanelManager : public ContentManagerBase {
 public:
  ContentBase* Open(const std::string& contentType);
  // The panel, or nullptr when a panel is already open (logged) or the type is not defined.
  virtual ContentBase* Open(std::shared_ptr<PanelParams> panelParams);

  void ChangePanel(const std::string& contentType);
  // Does nothing when the requested panel is the open one.
  void ChangePanel(std::shared_ptr<PanelParams> panelParams);

  // The definition as a panel (nullptr when it is not a panel); throws ArgumentException
  // "Content type {0} is not defined as a panel!" when it is not defined at all.
  PanelView* GetPanelView(const std::string& contentType) const;

  void Close() override;

  PanelView* ActivePanelView() const { return dynamic_cast<PanelView*>(ActiveView()); }
  // The panel that closed last.
  PanelView* PreviousPanelView() const { return _previousPanelView.Get(); }
  void SetPreviousPanelView(PanelView* view) { _previousPanelView = view; }

  ZelLog Log{"PanelManager", DebugLevels::Info};

 protected:
  void ContentClosed(bool isSuccess) override;

 private:
  Ref<PanelView> _previousPanelView;
};

}  // namespace makiru
