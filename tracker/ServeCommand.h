#pragma once
// `makiru-tracker serve --db FILE --cert FILE --key FILE [--host 127.0.0.1] [--port N]`: the
// server in the foreground (HttpsServer.h), added to the program's commands.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddServeCommand(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
