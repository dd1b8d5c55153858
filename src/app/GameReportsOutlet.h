#pragma once
// The level cycle's reports (game/GameFlowServices.h) as the program makes them: the first
// completed level goes to the analytics fan-out, which reports it once per installation.
// Progress steps are not reported from here: the progress tracker is not part of the program.

#include "game/GameFlowServices.h"

namespace makiru {

class GameReportsOutlet final : public GameReports {
 public:
  void StartProgress() override {}
  void StopProgress(int) override {}
  void ReportFirstLevelCompleted() override;
};

}  // namespace makiru
