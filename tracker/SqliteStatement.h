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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace makiru::tracker {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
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
};

// The statements of the requests' paths, each prepared once per connection: preparing one
// costs more than running it. A use hands the statement out ready to bind and resets it when
// the use ends, so that none is left part-way, holding its read transaction open. Not
// thread-safe: used under the store's lock, and emptied before the connection closes.
//
//   auto find = statements.Use(db, "SELECT level FROM quality_levels WHERE game_id = ?");
//   if (find->Bind(1, gameId).Step()) level = find->Int64(0);
class SqliteStatementCache {
 public:
  class InUse {
   public:
    explicit InUse(SqliteStatement& statement) : _statement(statement) {}
    ~InUse() { _statement.Reset(); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    SqliteStatement* operator->() const { return &_statement; }
    SqliteStatement& operator*() const { return _statement; }

   private:
    SqliteStatement& _statement;
  };

  InUse Use(sqlite3* db, std::string_view sql);

 private:
  std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> _statements;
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
