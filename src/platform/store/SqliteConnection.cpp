/*
 * Runs SQL over one connection and copies SQLite's code and message into a SqliteStatus as soon as
 * a call fails. Exec is for SQL whose rows are not needed, while QueryText steps a temporary
 * statement once for a single value. Running SQL with no open database answers SQLITE_MISUSE.
 */
#include "platform/store/SqliteConnection.h"

#include <sqlite3.h>

namespace makiru {

// Extended codes match too: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool SqliteStatus::IsDamage() const {
  return Primary() == SQLITE_NOTADB || Primary() == SQLITE_CORRUPT;
}

std::string SqliteStatus::Explain() const {
  switch (Primary()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "locked by another program: " + message;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "read-only: " + message;
    case SQLITE_FULL:
      return "the disk is full: " + message;
    case SQLITE_CANTOPEN:
      return "cannot be opened: " + message;
    default:
      return message;
  }
}

SqliteStatus SqliteConnection::Open(const std::string& name, int flags) {
  Close();
  const int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
  if (rc == SQLITE_OK) return {};
  // A failed open still hands out a connection, which holds the message.
  SqliteStatus status{sqlite3_extended_errcode(_db),
                      _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc)};
  // A code of 0 would pass as ok(), so the result of the open itself takes its place.
  if (status.code == SQLITE_OK) status.code = rc;
  Close();
  return status;
}

void SqliteConnection::Close() {
  // While statements are unfinalized, sqlite3_close_v2 puts off the real close, so they should be
  // gone before the file is moved or removed.
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

SqliteStatus SqliteConnection::LastError() const {
  if (!_db) return {SQLITE_MISUSE, "no database is open"};
  return {sqlite3_extended_errcode(_db), sqlite3_errmsg(_db)};
}

SqliteStatus SqliteConnection::Exec(const std::string& sql) {
  if (!_db) return {SQLITE_MISUSE, "no database is open"};
  char* message = nullptr;
  const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message);
  SqliteStatus status;
  if (rc != SQLITE_OK)
    status = {sqlite3_extended_errcode(_db), message ? message : sqlite3_errstr(rc)};
  // Freed only after the status has copied it; sqlite3_free accepts the null left by a success.
  sqlite3_free(message);
  return status;
}

SqliteStatus SqliteConnection::QueryText(const std::string& sql, std::string& out) {
  out.clear();
  SqliteStatement query(*this, sql);
  if (!query.PrepareStatus().ok()) return query.PrepareStatus();
  const int rc = sqlite3_step(query.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
    // A NULL value leaves out empty with an ok status, just as a missing row does.
    if (text) out = text;
    return {};
  }
  if (rc == SQLITE_DONE) return {};
  return LastError();
}

bool SqliteConnection::IsReadOnly() const {
  return _db && sqlite3_db_readonly(_db, "main") == 1;
}

SqliteStatement::SqliteStatement(SqliteConnection& db, const std::string& sql) {
  if (!db.IsOpen()) {
    _prepared = {SQLITE_MISUSE, "no database is open"};
    return;
  }
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &_stmt, nullptr) != SQLITE_OK)
    _prepared = db.LastError();
}

SqliteStatement::~SqliteStatement() {
  // A failed prepare leaves _stmt null, which sqlite3_finalize ignores.
  sqlite3_finalize(_stmt);
}

}  // namespace makiru
