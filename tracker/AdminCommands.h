#pragma once
// The admin commands of makiru-tracker, added to the program's commands (CommandLine.h). The
// commands that change a game work on the store named by --db, made when missing:
//
//   game add   --db FILE --id N --secret-file FILE
//   game set   --db FILE --id N [--game-settings JSON] [--min-client-version V]
//              [--remote-settings JSON|none] [--ab-test ID:GROUP|none]
//              [--raw-game-settings TEXT] [--raw-remote-settings TEXT]
//   quality set --db FILE --game N --model MODEL|'*' --level L   (L from 1 to 10)
//   attribution set --db FILE --game N --device DEVICE_ID --media-source S [--campaign C]
//              [--ad-group G] [--creative K]
//   fault set  --db FILE --mode none|500|garbage|delay:SECONDS [--endpoint NAME] [--count N]
//
// The commands that read do so from a store that exists, and make none:
//
//   report     --db FILE --game N --player ID      prints what the player reported (JSON)
//   performance --db FILE --game N                 prints the game's performance reports (JSON)
//   fault show --db FILE
//
// A running server sees each change at its next request. A store that refuses (a game that
// exists, or does not) or is missing ends the command with status 1 and the reason.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddAdminCommands(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
