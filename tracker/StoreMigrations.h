#pragma once
// The schema of a store is made by numbered migrations, applied in order when the store opens
// and recorded in its table schema_migrations (version, applied_ms). Both stores have the same
// numbers: a change of the schema adds the next migration to each. A store whose version is
// above kStoreSchemaVersion was made by a newer program and is refused, unchanged.

#include <cstdint>
#include <string>

namespace makiru::tracker {

// 1: the schema as it stood before stores were numbered.
// 2: settings versions keep the experiment they left running.
// 3: a player's day keeps the client it ran; progress is kept by the day it was received too.
// 4: a player's day and a day's progress keep the player's game (the SQLite store reads a
//    game's days by it).
constexpr std::int64_t kStoreSchemaVersion = 4;

std::string NewerStoreMessage(const std::string& store, std::int64_t version);

}  // namespace makiru::tracker
