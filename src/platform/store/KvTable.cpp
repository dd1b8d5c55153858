/*
 * Brings the kv table into a shape that can be written to, loads its rows into a map and writes
 * single rows back. EnsureKvTable has to succeed before a KvWriter is built, because SQLite will
 * not prepare the upsert's ON CONFLICT(key) without a unique index on key. Loading goes by the
 * SQLite type of each value and leaves the kind column unread. Failures come back as SqliteStatus,
 * and a missing column is given a damage code so that the store moves the file aside.
 */
#include "platform/store/KvTable.h"

#include <sqlite3.h>

namespace makiru {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// A unique, complete index on the key column alone: what the save's upsert needs.
constexpr const char* kUniqueKeyQuery =
    "SELECT count(*) FROM pragma_index_list('kv') AS i WHERE i.\"unique\" = 1 AND i.partial = 0 "
    "AND (SELECT count(*) FROM pragma_index_info(i.name)) = 1 "
    "AND (SELECT name FROM pragma_index_info(i.name)) = 'key'";

// Column names are unique within a table, so a count of 3 means that all three are present; extra
// columns do not change it.
constexpr const char* kColumnQuery =
    "SELECT count(*) FROM pragma_table_info('kv') WHERE name IN ('key', 'kind', 'value')";

// The last row of a key wins, as it does when the rows are read.
constexpr const char* kRebuild =
    "CREATE TABLE kv_rebuilt (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
    "INSERT INTO kv_rebuilt (key, kind, value) "
    "SELECT CAST(key AS TEXT), coalesce(kind, -1), value FROM kv WHERE key IS NOT NULL "
    "ORDER BY rowid "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;"
    "DROP TABLE kv;"
    "ALTER TABLE kv_rebuilt RENAME TO kv;";

// Copy, drop and rename share one transaction, so a failure at any step rolls back to the old
// table with its rows. The count is taken after duplicates merge: rows a=1, a=2, b=3 become a=2,
// b=3, and the note says 2 keys.
SqliteStatus RebuildWithKey(SqliteConnection& db, std::string& note) {
  if (SqliteStatus status = db.Exec("BEGIN IMMEDIATE"); !status.ok()) return status;
  SqliteStatus status = db.Exec(kRebuild);
  std::string keys;
  if (status.ok()) status = db.QueryText("SELECT count(*) FROM kv", keys);
  if (status.ok()) status = db.Exec("COMMIT");
  if (!status.ok()) {
    db.Exec("ROLLBACK");
    return status;
  }
  // Set only after the commit, so a failed rebuild reports no repair.
  note =
      "its kv table had no unique key, so no save could be written to it; rebuilt the "
      "table with one, keeping its " +
      keys + " keys";
  return {};
}

// The type is asked for before the value is fetched, since SQLite leaves it undefined after a
// conversion.
StoredValue ColumnValue(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
      return StoredValue::Integer(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT:
      return StoredValue::Real(sqlite3_column_double(row, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
      // The explicit length keeps text that contains zero bytes whole.
      return StoredValue::Text(
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
      // SQLite returns a null pointer for a zero-length blob, and a std::string must not be built
      // from one.
      return {StoredValue::Data{StoredBlob{bytes ? std::string(bytes, size) : std::string()}}};
    }
    // SQL NULL ends up here; its key still enters the map, with a default StoredValue.
    default:
      return {};
  }
}

}  // namespace

SqliteStatus EnsureKvTable(SqliteConnection& db, std::string& note) {
  note.clear();
  std::string sql;
  SqliteStatus status =
      db.QueryText("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'kv'", sql);
  if (!status.ok()) return status;
  // QueryText succeeds with an empty text when no row matches, which here means that there is no
  // kv table.
  if (sql.empty()) {
    // Counted before the table is created, or the new table would count itself: a brand-new file
    // gives 0 and so no note.
    std::string others;
    status = db.QueryText("SELECT count(*) FROM sqlite_master", others);
    if (status.ok()) status = db.Exec(kSchema);
    if (status.ok() && others != "0")
      note = "it had no kv table; created one and left its other tables alone";
    return status;
  }
  std::string columns;
  if (status = db.QueryText(kColumnQuery, columns); !status.ok()) return status;
  if (columns != "3") return {SQLITE_CORRUPT, "its kv table lacks a key, kind or value column"};
  std::string unique;
  if (status = db.QueryText(kUniqueKeyQuery, unique); !status.ok()) return status;
  if (unique != "0") return {};
  return RebuildWithKey(db, note);
}

SqliteStatus ReadKvRows(SqliteConnection& db, std::map<std::string, StoredValue>& rows) {
  rows.clear();
  SqliteStatement select(db, "SELECT key, value FROM kv");
  if (!select.PrepareStatus().ok()) return select.PrepareStatus();
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // SQLite allows NULL in a non-integer primary key declared without NOT NULL, so such rows can
    // exist; they are skipped.
    if (!key) continue;
    rows[key] = ColumnValue(select.get(), 1);
  }
  // Rows read before the error are still in the map, so the caller has to discard them when this
  // fails.
  if (rc != SQLITE_DONE) return db.LastError();
  return {};
}

KvWriter::KvWriter(SqliteConnection& db)
    : _db(db),
      _upsert(db,
              "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"),
      _remove(db, "DELETE FROM kv WHERE key = ?1") {
  // Keeps the first failure of the two, so one statement that cannot be prepared stops both Put
  // and Delete.
  _prepared = !_upsert.PrepareStatus().ok() ? _upsert.PrepareStatus() : _remove.PrepareStatus();
}

SqliteStatus KvWriter::Put(const std::string& key, StoredKind kind, const StoredValue& value) {
  if (!_prepared.ok()) return _prepared;
  sqlite3_stmt* stmt = _upsert.get();
  // SQLite refuses to bind to a statement that has been stepped and not reset, so this must come
  // before the binds.
  sqlite3_reset(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(stmt, 2, static_cast<int>(kind));
  // The type held by the value picks the bind, whatever kind says. An empty text or blob has a
  // non-null data(), so it is stored with zero length and not as NULL.
  if (const auto* whole = std::get_if<std::int64_t>(&value.data))
    sqlite3_bind_int64(stmt, 3, *whole);
  else if (const auto* real = std::get_if<double>(&value.data))
    sqlite3_bind_double(stmt, 3, *real);
  else if (const auto* text = std::get_if<std::string>(&value.data))
    sqlite3_bind_text(stmt, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  else if (const auto* blob = std::get_if<StoredBlob>(&value.data))
    sqlite3_bind_blob(stmt, 3, blob->bytes.data(), static_cast<int>(blob->bytes.size()),
                      SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(stmt, 3);
  if (sqlite3_step(stmt) != SQLITE_DONE) return _db.LastError();
  return {};
}

// Deleting a key that has no row also ends in SQLITE_DONE and succeeds. That happens when a key is
// set and deleted between two saves and so never reached the file.
SqliteStatus KvWriter::Delete(const std::string& key) {
  if (!_prepared.ok()) return _prepared;
  sqlite3_stmt* stmt = _remove.get();
  sqlite3_reset(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) != SQLITE_DONE) return _db.LastError();
  return {};
}

}  // namespace makiru
