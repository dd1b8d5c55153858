#pragma once
// A fresh engine with a panel manager and a few panels defined in code, the logger's master
// switch on (so the framework's lines can be checked) and the console captured. Panels are
// recorded views: they note what happens to them in the shared journal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ZelLog.h"
#include "navigation/PanelManager.h"
#include "navigation/PanelView.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru::navigation_test {

// A panel that notes its calls; FinishOpening plays the end of an opening animation.
class RecordedPanel : public PanelView {
 public:
  void UpdateContent(std::shared_ptr<ContentParams> contentParams) override {
    ++updates;
    PanelView::UpdateContent(std::move(contentParams));
  }
  void FinishOpening() { OnOpened(); }
  void SetResult(bool isSuccess) { SetIsSuccess(isSuccess); }
  int updates = 0;
};

class NavigationFixture : public ::testing::Test {
 protected:
  NavigationFixture() : _previousDebugMode(ZelLog::IsDebugModeOn) {
    ZelLog::IsDebugModeOn = true;
    manager = &engine.CreateGameObject("Panels").AddComponent<PanelManager>();
  }
  ~NavigationFixture() override { ZelLog::IsDebugModeOn = _previousDebugMode; }

  // A hidden panel under the manager, defined under `contentType`.
  template <typename T = RecordedPanel>
  T& DefinePanel(const std::string& contentType) {
    GameObject& object = engine.CreateGameObject(contentType, &manager->GetTransform());
    object.SetActive(false);
    T& panel = object.AddComponent<T>();
    manager->AddDefinition(contentType, panel);
    return panel;
  }

  // Records every event of the manager as "manager <Event> <type>".
  void RecordManager() {
    auto note = [this](const char* event) {
      return [this, event](std::string type) {
        journal.push_back(std::string("manager ") + event + " " + type);
      };
    };
    recording += manager->Opening.Add(note("Opening"));
    recording += manager->ActiveViewChanged.Add(note("ActiveViewChanged"));
    recording += manager->Opened.Add(note("Opened"));
    recording += manager->Closing.Add(note("Closing"));
    recording += manager->Closed.Add(note("Closed"));
  }

  bool Logged(ConsoleChannel channel, const std::string& text) const {
    return console.Contains(channel, text);
  }

  // Frames of 5 ms: the panel change's fixed step (20 ms) lands on a frame boundary.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.005);
  }

  Console::Capture console;
  Engine engine;
  PanelManager* manager;
  std::vector<std::string> journal;
  ScopedConnections recording;

 private:
  bool _previousDebugMode;
};

inline std::shared_ptr<PanelParams> Panel(const std::string& contentType) {
  return std::make_shared<PanelParams>(contentType);
}

}  // namespace makiru::navigation_test
