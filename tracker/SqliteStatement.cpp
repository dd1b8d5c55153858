/*
 * Wraps SQLite's prepared statements and transactions so that their cleanup follows scope and
 * failures become StoreError. A statement is either its own, finalized at the end, or borrowed
 * from a cache, which gets it back reset and unbound. Values are bound first, then Step moves from
 * row to row and the column getters read the current one. A transaction rolls back in its
 * destructor unless Commit has succeeded.
 */
#include "tracker/SqliteStatement.h"

#include "tracker/Store.h"

namespace makiru::tracker {
namespace {

// sqlite3_errmsg tells of the connection's latest call, so this must run right after the call it
// checks.
void Check(sqlite3* db, int code, const char* what) {
  if (code != SQLITE_OK) throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : _db(db) {
  Check(_db,
        sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr),
        "prepare");
}

SqliteStatement::SqliteStatement(SqliteStatementCache& cache, std::string_view sql)
    : _db(cache._db) {
  auto [place, added] = cache._idle.try_emplace(std::string(sql));
  // Pointers to an unordered_map's elements survive rehashing, so this one holds while other SQL
  // is added. The cache must outlive the statement, whose destructor writes through it.
  _cached = &*place;
  if (!place->second.empty()) {
    _statement = place->second.back();
    // Taken off the list while in use, so a second statement of the same SQL cannot be handed this
    // one.
    place->second.pop_back();
    return;
  }
  Check(_db,
        sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &_statement, nullptr),
        "prepare");
}

SqliteStatement::~SqliteStatement() {
  if (_cached == nullptr || _statement == nullptr) {
    sqlite3_finalize(_statement);
    return;
  }
  // Reset at once: a statement left amid its rows would hold its read open.
  sqlite3_reset(_statement);
  sqlite3_clear_bindings(_statement);
  _cached->second.push_back(_statement);
}

SqliteStatementCache::~SqliteStatementCache() {
  for (auto& [sql, statements] : _idle) {
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  }
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  Check(_db, sqlite3_bind_int64(_statement, index, value), "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may end before the
  // statement runs.
  Check(_db,
        sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT),
        "bind");
  return *this;
}

SqliteStatement& SqliteStatement::BindOrNull(int index, const std::optional<std::string>& value) {
  if (!value) {
    Check(_db, sqlite3_bind_null(_statement, index), "bind");
    return *this;
  }
  return Bind(index, std::string_view(*value));
}

SqliteStatement& SqliteStatement::BindOrNull(int index, std::optional<std::int64_t> value) {
  if (!value) {
    Check(_db, sqlite3_bind_null(_statement, index), "bind");
    return *this;
  }
  return Bind(index, *value);
}

bool SqliteStatement::Step() {
  int code = sqlite3_step(_statement);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  throw StoreError(std::string("step: ") + sqlite3_errmsg(_db));
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::Reset() {
  sqlite3_reset(_statement);
  sqlite3_clear_bindings(_statement);
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int64(int column) const {
  return sqlite3_column_int64(_statement, column);
}

std::string SqliteStatement::Text(int column) const {
  // The text is fetched before its byte count, because fetching may convert the value and change
  // its length. NULL comes back as an empty string; OptionalText tells the two apart.
  const auto* text = sqlite3_column_text(_statement, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)));
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

std::optional<std::int64_t> SqliteStatement::OptionalInt64(int column) const {
  // Int64 reads NULL as 0, so the null check has to come first.
  if (IsNull(column)) return std::nullopt;
  return Int64(column);
}

// Inside a transaction already (a bulk load), a transaction is a savepoint of it.
SqliteTransaction::SqliteTransaction(sqlite3* db)
    : _db(db), _nested(sqlite3_get_autocommit(db) == 0) {
  SqliteExecute(_db, _nested ? "SAVEPOINT inner" : "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (_db == nullptr) return;
  // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE. The result is
  // ignored, since a destructor must not throw.
  sqlite3_exec(_db, _nested ? "ROLLBACK TO inner; RELEASE inner" : "ROLLBACK", nullptr, nullptr,
               nullptr);
}

void SqliteTransaction::Commit() {
  SqliteExecute(_db, _nested ? "RELEASE inner" : "COMMIT");
  // Cleared only after the SQL succeeded: if COMMIT throws, the destructor still rolls back.
  _db = nullptr;
}

void SqliteExecute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    // Copied into a string first, because SQLite's message is freed before the throw.
    std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError(text);
  }
}

}  // namespace makiru::tracker
