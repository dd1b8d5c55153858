#pragma once
// A prepared SQLite statement with its values bound by position, never pasted into the SQL:
//
//   SqliteStatement find(db, "SELECT id FROM players WHERE game_id = ? AND device_id = ?");
//   find.Bind(1, gameId).Bind(2, deviceId);
//   if (find.Step()) id = find.Int64(0);
//
// The statement is finalized when it goes out of scope. Every failure throws StoreError with
// SQLite's message.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace makiru::tracker {

// Prepared statements of one connection kept for reuse, by their SQL: preparing costs more than
// running most of the server's statements. Used under the store's lock, like its connection;
// ended before the connection closes.
class SqliteStatementCache {
 public:
  explicit SqliteStatementCache(sqlite3* db) : _db(db) {}
  ~SqliteStatementCache();
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

 private:
  friend class SqliteStatement;
  using Idle = std::unordered_map<std::string, std::vector<sqlite3_stmt*>>;
  sqlite3* _db;
  Idle _idle;  // by SQL, those not in use (a statement in use twice at once is prepared twice)
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  // A statement of the cache, given back reset and unbound when this goes out of scope.
  SqliteStatement(SqliteStatementCache& cache, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, std::string_view value);
  // Binds NULL for an empty optional.
  SqliteStatement& BindOrNull(int index, const std::optional<std::string>& value);
  SqliteStatement& BindOrNull(int index, std::optional<std::int64_t> value);

  // True while there is a row to read; false once the statement is done.
  bool Step();
  void Run();  // Steps a statement that returns no rows.
  // Makes a statement kept for reuse ready to run again, its values unbound.
  void Reset();

  bool IsNull(int column) const;
  std::int64_t Int64(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;
  std::optional<std::int64_t> OptionalInt64(int column) const;
  sqlite3_stmt* Handle() const { return _statement; }  // for what has no method here (doubles)

 private:
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
  SqliteStatementCache::Idle::value_type* _cached = nullptr;  // its SQL's place in the cache
};

// One transaction: BEGIN IMMEDIATE takes the write lock at once, so two writers wait on the
// busy time-out instead of failing halfway; anything thrown before Commit rolls back.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(sqlite3* db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  sqlite3* _db;
  bool _nested;
};

// Runs SQL of several statements without values (the schema, pragmas, BEGIN and COMMIT).
void SqliteExecute(sqlite3* db, const char* sql);

}  // namespace makiru::tracker
