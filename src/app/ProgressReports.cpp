/*
 * Passes a progress step's start and stop to the tracker only after ZelTq::HasReporters() has
 * held, and otherwise warns and returns before touching PlayerProgress(); the first-level report
 * goes to the analytics controller without that check.
 */
#include "app/ProgressReports.h"

#include "backend/ZelTq.h"
#include "platform/Console.h"
#include "tracking/ZelAnalyticsController.h"

namespace makiru {

void ProgressReports::StartProgress() {
  if (!ZelTq::HasReporters()) {
    Console::Warning("ProgressReports: no progress tracker yet; the step start is not measured");
    return;
  }
  ZelTq::PlayerProgress().StartProgress();
}

void ProgressReports::StopProgress(int status) {
  if (!ZelTq::HasReporters()) {
    Console::Warning("ProgressReports: no progress tracker yet; the step stop is not measured");
    return;
  }
  ZelTq::PlayerProgress().StopProgress(status);
}

void ProgressReports::ReportFirstLevelCompleted() {
  ZelAnalyticsController::ReportFirstLevelCompleted();
}

}  // namespace makiru
