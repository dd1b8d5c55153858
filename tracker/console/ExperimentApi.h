#pragma once
// The console's routes of a game's server-side experiments (ConsoleApi.h checks their access):
//
//   GET  /console/api/games/N/experiments           {"running": ID or null, "experiments": [...]}
//                                                    each as `experiment list` prints it
//   GET  /console/api/games/N/experiments/ID        the report `experiment report` prints
//   POST /console/api/games/N/experiments           start one (editor):
//        {"id": 1 to 2147483647, "groups": "control:50,bigger:50",
//         "settings": {"bigger": {...}}, "newPlayersOnly": false}; settings may be left out
//   POST /console/api/games/N/experiments/ID/stop   stop the running one (editor)
//
// A start or stop the store refuses (an id taken, another experiment running, none running) is
// 409 with the store's reason; an experiment the game does not have is 404.

#include "tracker/console/ApiCall.h"

namespace makiru::tracker {

ConsoleAnswer ExperimentList(const ApiCall& call);
ConsoleAnswer ExperimentReportAnswer(const ApiCall& call);
ConsoleAnswer StartExperimentAnswer(const ApiCall& call);
ConsoleAnswer StopExperimentAnswer(const ApiCall& call);

}  // namespace makiru::tracker
