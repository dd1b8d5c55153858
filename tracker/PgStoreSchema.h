#pragma once
// The PostgreSQL store's schema, made by its numbered migrations (see StoreMigrations.h).

#include <string>

#include "tracker/PgConnection.h"

namespace makiru::tracker {

// Brings the database to this program's schema, one process at a time (an advisory lock);
// throws StoreError, changing nothing, for a database of a newer schema. `url` names the store
// in messages (without its password).
void MigratePgStore(PgConnection& db, const std::string& url);

}  // namespace makiru::tracker
