#pragma once
// `makiru-tracker migrate --from FILE --to postgresql://... [--batch-rows N]`: copies an SQLite
// store into PostgreSQL (StoreCopy.h), saying on `err` how far it has come, and on `out` the
// rows of every table in both stores at the end. Exit status 0 when every table holds as many
// rows in the target as in the source, 1 when not (or when a store refuses), 2 for a wrong
// command line: a target that is no postgresql:// URL, a source that is one.

#include "tracker/CommandLine.h"

namespace makiru::tracker {

void AddMigrateCommand(CLI::App& app, CommandAction& action);

}  // namespace makiru::tracker
