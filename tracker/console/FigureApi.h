#pragma once
// The figures of one game as tables (Table.h), JSON by default and CSV with ?format=csv, over
// the days ?from=YYYY-MM-DD&to=YYYY-MM-DD (UTC receipt days; by default the 30 days that end
// today, at most 400 days):
//
//   GET /console/api/games/N/overview      per day: new, daily/weekly/monthly active players,
//                                          stickiness, sessions, play time, median play time
//   GET /console/api/games/N/versions      the same per day and client version, a player's
//                                          day counted for the version it ran that day
//   GET /console/api/games/N/platforms     the same per day and platform
//   GET /console/api/games/N/retention     cohorts by install day, share active on day 1..30
//   GET /console/api/games/N/funnel        GameStart and the level steps, from the progress
//                                          received within the days
//   GET /console/api/games/N/devices       per device model, from performance reports
//   GET /console/api/games/N/acquisition   per media source and campaign, organic apart
//   GET /console/api/games/N/advertising   advert revenue per day, format and network
//   GET /console/api/games/N/players/ID    one player's read-out (JSON only)

#include "tracker/console/ApiCall.h"
#include "tracker/metrics/Activity.h"

namespace makiru::tracker {

ConsoleAnswer OverviewFigures(const ApiCall& call);
ConsoleAnswer ClientFigures(const ApiCall& call, metrics::ClientSplit split);
ConsoleAnswer RetentionFigures(const ApiCall& call);
ConsoleAnswer FunnelFigures(const ApiCall& call);
ConsoleAnswer DeviceFigures(const ApiCall& call);
ConsoleAnswer AcquisitionFigures(const ApiCall& call);
ConsoleAnswer AdvertisingFigures(const ApiCall& call);
ConsoleAnswer PlayerLookUp(const ApiCall& call);
// GET .../players?device=ID: the read-out of the player on that device.
ConsoleAnswer DevicePlayerLookUp(const ApiCall& call);

}  // namespace makiru::tracker
