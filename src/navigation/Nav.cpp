#include "navigation/Nav.h"

#include <limits>

#include "navigation/CommonContentTypes.h"
#include "platform/Engine.h"

namespace makiru {

double Nav::_lastQuitRequested = std::numeric_limits<double>::lowest();
const ClassWideReset Nav::_reset([] {
  _panel = nullptr;
  _popup = nullptr;
  _overlay = nullptr;
  _lastQuitRequested = std::numeric_limits<double>::lowest();
});

makiru::PanelManager* Nav::Panel() {
  if (makiru::PanelManager* cached = _panel.Get()) return cached;
  if (!Engine::HasCurrent()) return nullptr;
  _panel = Engine::Current().FindObjectOfType<makiru::PanelManager>();
  return _panel.Get();
}

makiru::PopupManager* Nav::Popup() {
  if (makiru::PopupManager* cached = _popup.Get()) return cached;
  if (!Engine::HasCurrent()) return nullptr;
  _popup = Engine::Current().FindObjectOfType<makiru::PopupManager>();
  return _popup.Get();
}

makiru::OverlayManager* Nav::Overlay() {
  if (makiru::OverlayManager* cached = _overlay.Get()) return cached;
  if (!Engine::HasCurrent()) return nullptr;
  _overlay = Engine::Current().FindObjectOfType<makiru::OverlayManager>();
  return _overlay.Get();
}

void Nav::HandleEscapeButton() {
  if (makiru::PopupManager* popups = Popup())
    if (makiru::PopupView* popup = popups->ActivePopupView(); popup && popup->CloseButton())
      popups->Close();
  makiru::PanelManager* panels = Panel();
  if (!panels || !panels->ActiveView()) return;
  if (!panels->CompareActiveContentType(CommonContentTypes::MainMenuPanel)) {
    // Without a main menu the change would close the open panel and open nothing.
    if (!panels->Definitions().ContainsKey(CommonContentTypes::MainMenuPanel)) {
      panels->Log.Debug("Back button: no MainMenuPanel is defined; the panel stays open");
      return;
    }
    panels->ChangePanel(CommonContentTypes::MainMenuPanel);
    return;
  }
  Engine& engine = Engine::Current();
  const double now = engine.Time().RealtimeSinceStartup();
  if (now - _lastQuitRequested < 1.0) {
    engine.Quit();
    return;
  }
  _lastQuitRequested = now;
}

void Nav::OnEnable() {
  _subscriptions +=
      GetEngine().BackButtonPressed.Add(EventHandler<>::Bind<&Nav::OnBackButton>(this));
}

void Nav::OnDisable() {
  _subscriptions.Clear();
}

}  // namespace makiru
