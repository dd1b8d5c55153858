/*
 * Hands out the connected screen and report services, or built-in substitutes when none is
 * connected. Callers therefore always get a usable reference and need no null checks. The
 * substitutes keep the callbacks flowing, since the level cycle advances through them.
 */
#include "game/GameFlowServices.h"

#include "kit/ActionExtensions.h"

namespace makiru {
namespace {

class ImmediateTransition final : public ScreenTransition {
 public:
  void BeginTransition(std::function<void()> onCovered) override {
    // Runs the callback before BeginTransition returns, so a caller must not count on code after
    // the call running first.
    if (onCovered) onCovered();
  }
  void EndTransition(std::function<void()> onDone) override {
    if (onDone) onDone();
  }
};

// Without screens there is nothing to show; the game-over screen is over as soon as it
// opened, one frame later, so the level cycle moves on.
class HeadlessPanels final : public PanelNavigator {
 public:
  void Open(const std::string&) override {}
  void ChangePanel(const std::string&) override {}
  void ChangePanel(GameOverPanelParams params) override {
    ActionExtensions::DoAfterGivenTime(std::move(params.onCompleted), 0);
  }
  void Close() override {}
};

class NoReports final : public GameReports {
 public:
  void StartProgress() override {}
  void StopProgress(int) override {}
  void ReportFirstLevelCompleted() override {}
};

}  // namespace

ScreenTransition* GameFlowServices::_transition = nullptr;
PanelNavigator* GameFlowServices::_panels = nullptr;
GameReports* GameFlowServices::_reports = nullptr;
// Clears the pointers without deleting anything, as the services are not owned.
const ClassWideReset GameFlowServices::_reset([] {
  _transition = nullptr;
  _panels = nullptr;
  _reports = nullptr;
});

ScreenTransition& GameFlowServices::Transition() {
  // Built on first use and kept, so the returned reference stays valid when a real service is
  // connected later.
  static ImmediateTransition standIn;
  return _transition ? *_transition : standIn;
}

PanelNavigator& GameFlowServices::Panels() {
  static HeadlessPanels standIn;
  return _panels ? *_panels : standIn;
}

GameReports& GameFlowServices::Reports() {
  static NoReports standIn;
  return _reports ? *_reports : standIn;
}

}  // namespace makiru
