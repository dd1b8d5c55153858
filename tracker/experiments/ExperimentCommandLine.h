#pragma once
// The "experiment" command group on makiru-tracker's command line: experiment start, stop,
// list and report. A mistake in what a command is given (groups that break a rule, settings
// that are not a JSON object, settings of a group not named) is a wrong command line, exit
// status 2; a refusal of the store (no such game, another experiment running) is status 1.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddExperimentCommands(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
