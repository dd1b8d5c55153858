#pragma once
// The one table of the key-value store's file, "kv" (key TEXT PRIMARY KEY, kind INTEGER,
// value): checking its shape at open, repairing it, reading its rows, writing rows.
//
//   std::string note;
//   SqliteStatus status = EnsureKvTable(db, note);   // creates or repairs the table
//   std::map<std::string, StoredValue> rows;
//   if (status.ok()) status = ReadKvRows(db, rows);
//
// A file whose kv table is missing gets one (its other tables are left alone); a kv table
// without a unique key (every save would fail on it) is rebuilt with one, keeping its rows
// (the last row of a key wins, as reading takes it). A kv table that lacks one of the three
// columns cannot be repaired and is reported as damage, so the file is set aside whole.
// `note` says what was repaired, for the log.

#include <map>
#include <string>

#include "platform/store/SqliteConnection.h"
#include "platform/store/StoredValue.h"

namespace makiru {

// The kind column of a row: what the writer stored. Readers go by the value itself.
enum class StoredKind { Int = 0, Float = 1, String = 2, Long = 3 };

SqliteStatus EnsureKvTable(SqliteConnection& db, std::string& note);
SqliteStatus ReadKvRows(SqliteConnection& db, std::map<std::string, StoredValue>& rows);

// Writes rows inside a transaction the caller holds; the statements are prepared once.
class KvWriter {
 public:
  explicit KvWriter(SqliteConnection& db);

  // Set when the statements could not be prepared; Put and Delete then answer with it.
  const SqliteStatus& PrepareStatus() const { return _prepared; }
  SqliteStatus Put(const std::string& key, StoredKind kind, const StoredValue& value);
  SqliteStatus Delete(const std::string& key);

 private:
  SqliteConnection& _db;
  SqliteStatement _upsert;
  SqliteStatement _remove;
  SqliteStatus _prepared;
};

}  // namespace makiru
