#pragma once
// The level cycle's outlets into the rest of the program: the screens and the reports, which
// live in other layers. The composition root connects the real implementations; until one is
// connected, a stand-in does the least that keeps the cycle running (the cover transition calls
// straight back, the game-over screen finishes on the next frame, reports do nothing).
//
//   GameFlowServices::Panels().ChangePanel(GameContentTypes::InGamePanel);
//
// Connected implementations are not owned; whoever connects one disconnects it (passes
// nullptr) before it goes away.

#include <functional>
#include <string>

#include "game/GameOverPanelParams.h"
#include "platform/ClassWideReset.h"

namespace makiru {

// The cover shown while one level is swapped for the next.
class ScreenTransition {
 public:
  virtual ~ScreenTransition() = default;
  // Fades the cover in, then invokes onCovered once.
  virtual void BeginTransition(std::function<void()> onCovered) = 0;
  // Fades the cover away; onDone (may be empty) afterwards.
  virtual void EndTransition(std::function<void()> onDone) = 0;
};

// The panel layer: one panel open at a time.
class PanelNavigator {
 public:
  virtual ~PanelNavigator() = default;
  virtual void Open(const std::string& contentType) = 0;
  virtual void ChangePanel(const std::string& contentType) = 0;
  // Opens the game-over panel, which later invokes params.onCompleted exactly once.
  virtual void ChangePanel(GameOverPanelParams params) = 0;
  virtual void Close() = 0;
};

// Reports to the backend and to analytics.
class GameReports {
 public:
  virtual ~GameReports() = default;
  virtual void StartProgress() = 0;
  // Closes the running progress step with `status` (1: succeeded).
  virtual void StopProgress(int status) = 0;
  virtual void ReportFirstLevelCompleted() = 0;
};

class GameFlowServices {
 public:
  static ScreenTransition& Transition();
  static PanelNavigator& Panels();
  static GameReports& Reports();

  // nullptr puts the stand-in back.
  static void Connect(ScreenTransition* transition) { _transition = transition; }
  static void Connect(PanelNavigator* panels) { _panels = panels; }
  static void Connect(GameReports* reports) { _reports = reports; }

 private:
  static ScreenTransition* _transition;
  static PanelNavigator* _panels;
  static GameReports* _reports;
  static const ClassWideReset _reset;
};

}  // namespace makiru
