#pragma once
// The "admin" command group on makiru-tracker's command line: admin add, remove, list and
// grant, read into AccountOptions (AccountCommands.h). A mistake in what a command is given (a
// bad user name, a short password, an unknown role) is a wrong command line, exit status 2.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddAccountCommands(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
