#pragma once
// The game's report outlet connected to the backend client's progress tracker: the level
// cycle's start and stop of a progress step go to ZelTq::PlayerProgress(), and the first
// completed level to the analytics fan-out, which reports it once per installation.
//
//   ProgressReports reports;
//   GameFlowServices::Connect(&reports);   // until it goes away
//
// Before the backend controller has made the tracker (and after the engine ends) a report is
// dropped with a console warning.

#include "game/GameFlowServices.h"

namespace makiru {

class ProgressReports final : public GameReports {
 public:
  void StartProgress() override;
  void StopProgress(int status) override;
  void ReportFirstLevelCompleted() override;
};

}  // namespace makiru
