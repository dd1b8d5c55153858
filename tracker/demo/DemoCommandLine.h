#pragma once
// `demo --db FILE --game N --players P --days D [--seed S]` on makiru-tracker's command line,
// read into DemoOptions (DemoStore.h). Options out of range are a wrong command line.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddDemoCommand(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
