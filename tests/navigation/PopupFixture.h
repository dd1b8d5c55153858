#pragma once
// A fresh engine with the three managers and the dimming layer, as the interface scene has
// them: a panel manager with two panels, a popup manager on a canvas of order 100, an overlay
// manager, and a background image the dimming layer moves between the popup and overlay roots.
// Views are recorded: they note their openings and closings in the shared journal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ZelLog.h"
#include "navigation/AsyncPopupView.h"
#include "navigation/BlackenManager.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace makiru::navigation_test {

class JournaledPopup : public PopupView {
 public:
  std::vector<std::string>* journal = nullptr;
  int restores = 0;
  std::any lastRestoreArgs;

  bool OpenPopup(std::shared_ptr<PopupParams> params) override {
    if (journal) journal->push_back("open " + params->ContentType());
    return PopupView::OpenPopup(std::move(params));
  }
  void Restore(const std::any& info) override {
    ++restores;
    lastRestoreArgs = info;
    if (journal) journal->push_back("restore " + ContentType());
    PopupView::Restore(info);
  }
};

class JournaledOverlay : public OverlayView {};

class PopupFixture : public ::testing::Test {
 protected:
  PopupFixture() : _previousDebugMode(ZelLog::IsDebugModeOn) {
    ZelLog::IsDebugModeOn = true;
    GameObject& root = engine.CreateGameObject("Interface");
    panels = &engine.CreateGameObject("Panels", &root.GetTransform()).AddComponent<PanelManager>();
    GameObject& popupCanvas = engine.CreateGameObject("PopupCanvas", &root.GetTransform());
    popupCanvas.AddComponent<Canvas>().SetSortingOrder(100);
    popups = &popupCanvas.AddComponent<PopupManager>();
    GameObject& overlayCanvas = engine.CreateGameObject("OverlayCanvas", &root.GetTransform());
    overlays = &overlayCanvas.AddComponent<OverlayManager>();
    GameObject& dimming = engine.CreateGameObject("Dimming", &popupCanvas.GetTransform());
    background = &dimming.AddComponent<Image>();
    background->SetColor({0, 0, 0, 0.6f});
    dimming.SetActive(false);
    blacken =
        &engine.CreateGameObject("Blacken", &root.GetTransform()).AddComponent<BlackenManager>();
    blacken->SetRoots(popupCanvas.GetTransform(), overlayCanvas.GetTransform(), *background);
    for (const char* panel : {"InGamePanel", "ShopPanel"}) {
      GameObject& object = engine.CreateGameObject(panel, &panels->GetTransform());
      object.SetActive(false);
      panels->AddDefinition(panel, object.AddComponent<PanelView>());
    }
  }
  ~PopupFixture() override { ZelLog::IsDebugModeOn = _previousDebugMode; }

  template <typename T = JournaledPopup>
  T& DefinePopup(const std::string& contentType) {
    GameObject& object = engine.CreateGameObject(contentType, &popups->GetTransform());
    object.SetActive(false);
    T& popup = object.AddComponent<T>();
    if constexpr (std::is_base_of_v<JournaledPopup, T>) popup.journal = &journal;
    popups->AddDefinition(contentType, popup);
    return popup;
  }
  OverlayView& DefineOverlay(const std::string& contentType) {
    GameObject& object = engine.CreateGameObject(contentType, &overlays->GetTransform());
    object.SetActive(false);
    OverlayView& overlay = object.AddComponent<JournaledOverlay>();
    overlays->AddDefinition(contentType, overlay);
    return overlay;
  }

  std::string ActivePopup() const {
    const ContentBase* view = popups->ActiveView();
    return view ? view->ContentType() : "";
  }
  std::string ActiveOverlay() const {
    const ContentBase* view = overlays->ActiveView();
    return view ? view->ContentType() : "";
  }
  // Frames of 10 ms of simulated time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.01);
  }
  // Long enough for any opening or closing animation and the fixed step behind a close.
  void Settle() { Frames(60); }
  bool Logged(ConsoleChannel channel, const std::string& text) const {
    return console.Contains(channel, text);
  }
  const Transform* BackgroundParent() const { return background->GetTransform().Parent(); }

  Console::Capture console;
  Engine engine;
  PanelManager* panels;
  PopupManager* popups;
  OverlayManager* overlays;
  BlackenManager* blacken;
  Image* background;
  std::vector<std::string> journal;

 private:
  bool _previousDebugMode;
};

}  // namespace makiru::navigation_test
