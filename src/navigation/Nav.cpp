/*
 * Finds and caches the panel manager and decides what a back press does. The cache and the time of
 * the last press are static, shared by all Nav components, and both are restored by the class-wide
 * reset.
 */
#include "navigation/Nav.h"

#include <limits>

#include "navigation/CommonContentTypes.h"
#include "platform/Engine.h"

namespace makiru {

// With 0 here, a single press in the first second of running would quit.
double Nav::_lastQuitRequested = std::numeric_limits<double>::lowest();
const ClassWideReset Nav::_reset([] {
  _panel = nullptr;
  _lastQuitRequested = std::numeric_limits<double>::lowest();
});

makiru::PanelManager* Nav::Panel() {
  if (makiru::PanelManager* cached = _panel.Get()) return cached;
  if (!Engine::HasCurrent()) return nullptr;
  _panel = Engine::Current().FindObjectOfType<makiru::PanelManager>();
  return _panel.Get();
}

void Nav::HandleEscapeButton() {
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
  // Presses at 5.0 and 5.6 quit; at 5.0 and 6.0 the difference is not below 1.0, so the second
  // press starts a new wait.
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
