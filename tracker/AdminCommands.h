#pragma once
// The admin commands of makiru-tracker, each on the store named by --db (made when missing):
//
//   game add   --db FILE --id N --secret-file FILE
//   game set   --db FILE --id N [--game-settings JSON] [--min-client-version V]
//              [--remote-settings JSON|none] [--ab-test ID:GROUP|none]
//              [--raw-game-settings TEXT] [--raw-remote-settings TEXT]
//   quality set --db FILE --game N --model MODEL|'*' --level L
//   attribution set --db FILE --game N --device DEVICE_ID --media-source S [--campaign C]
//              [--ad-group G] [--creative K]
//   report     --db FILE --game N --player ID      prints what the player reported (JSON)
//   performance --db FILE --game N                 prints the game's performance reports (JSON)
//   fault set  --db FILE --mode none|500|garbage|delay:SECONDS [--endpoint NAME] [--count N]
//   fault show --db FILE
//
// A running server sees each change at its next request. `words` are the command line after
// the program's name. Mistakes in the command line throw UsageError; a store that refuses
// (a game that exists, or does not) throws StoreError.

#include <ostream>
#include <string>
#include <vector>

namespace makiru::tracker {

// True when `words` name an admin command (and it ran); false when they name none.
bool RunAdminCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace makiru::tracker
