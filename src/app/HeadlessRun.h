#pragma once
// A headless run: the game on simulated time, as fast as the machine allows, ended the way
// the application quits (the quit hook saves the stats), with a one-line JSON summary. It may
// play a replay of pointer input into the game and take an offscreen screenshot.

#include <ostream>

#include "app/CommandLine.h"

namespace makiru {

// Returns the process exit code; the summary line goes to `out`, problems to `err`. Inputs
// that cannot be used (a malformed replay, a screenshot path in no folder, missing fonts)
// end the run before the game has touched the save data.
int RunHeadless(const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace makiru
