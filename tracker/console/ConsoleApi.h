#pragma once
// The console's JSON API under "/console/api/", one table of routes: each names the role it
// needs and whether its path names a game, and Handle checks both for every route before the
// route's handler runs (ConsoleAccess.h).
//
//   GET  /console/api/session               the user, role, games and anti-forgery token
//   GET  /console/api/games                 one object per granted game
//   GET  /console/api/games/N               that game's object
//   GET  /console/api/games/N/settings      the settings and their versions
//   PUT  /console/api/games/N/settings      new settings (editor)
//   PUT  /console/api/games/N/quality       a device model's quality level (editor)
//   GET  /console/api/games/N/...           the figures, see FigureApi.h
//   .../games/N/experiments[/ID[/stop]]      the experiments, see ExperimentApi.h

#include "tracker/Store.h"
#include "tracker/console/ApiCall.h"
#include "tracker/console/ConsoleAccess.h"

namespace makiru::tracker {

// For a request by a live session; the session was checked, the route not yet.
ConsoleAnswer HandleApi(Store& store, const LiveSession& session, const ConsoleRequest& request);

}  // namespace makiru::tracker
