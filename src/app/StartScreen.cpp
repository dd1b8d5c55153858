/*
 * Opens the popup or overlay named on request once the game is ready. Add attaches the component
 * to a new game object; its Start waits for the backend controller's initialization and then a
 * further kDelaySeconds before Show looks the name up.
 */
#include "app/StartScreen.h"

#include "backend/ZelTqControllerBase.h"
#include "kit/CoroutineController.h"
#include "navigation/Nav.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/WeakBind.h"

namespace makiru {
namespace {

constexpr float kDelaySeconds = 1.0f;

}  // namespace

void StartScreen::Add(Engine& engine, const std::string& contentType) {
  if (contentType.empty()) return;
  engine.CreateGameObject("StartScreen").AddComponent<StartScreen>().SetContentType(contentType);
}

void StartScreen::Start() {
  ZelTqControllerBase::DoAfterInitialized(BindWeak(this, [](StartScreen& self) {
    CoroutineController::DoAfterGivenTime(
        kDelaySeconds, BindWeak(&self, [](StartScreen& screen) { Show(screen._contentType); }));
  }));
}

void StartScreen::Show(const std::string& contentType) {
  // Popups are tried first, so a name defined in both places opens as a popup. A missing manager
  // is passed over like a missing name.
  PopupManager* popups = Nav::Popup();
  if (popups && popups->Definitions().ContainsKey(contentType)) {
    popups->Register(contentType, NavigationType::Stack);
    return;
  }
  OverlayManager* overlays = Nav::Overlay();
  if (overlays && overlays->Definitions().ContainsKey(contentType)) {
    overlays->Open(contentType);
    return;
  }
  Console::Error("--show: no popup or overlay is defined as \"" + contentType + "\"");
}

}  // namespace makiru
