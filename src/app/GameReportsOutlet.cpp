/*
 * Passes each call straight on and keeps no state itself.
 */
#include "app/GameReportsOutlet.h"

#include "tracking/ZelAnalyticsController.h"

namespace makiru {

void GameReportsOutlet::ReportFirstLevelCompleted() {
  ZelAnalyticsController::ReportFirstLevelCompleted();
}

}  // namespace makiru
