#pragma once
// A headless run: the game on simulated time, as fast as the machine allows, ended the way
// the application quits (the quit hook saves the stats), with a one-line JSON summary.

#include <ostream>

#include "app/CommandLine.h"

namespace makiru {

// Returns the process exit code; the summary line goes to `out`.
int RunHeadless(const CommandLine& options, std::ostream& out);

}  // namespace makiru
