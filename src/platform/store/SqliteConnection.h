#pragma once
// A small owning wrapper over an SQLite connection and its statements, for the key-value
// store: every call answers with a SqliteStatus that carries SQLite's own code and message,
// taken at the moment of the failure (a later call would overwrite it, or say "not an
// error").
//
//   SqliteConnection db;
//   SqliteStatus status = db.Open("save.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
//   if (status.ok()) status = db.Exec("PRAGMA journal_mode=WAL");
//   if (status.IsDamage()) ...   // not a database, or a damaged one
//
// The connection closes when the object goes; statements must go first (they are scoped to
// the function that uses them). Main thread only.

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace makiru {

struct SqliteStatus {
  int code = 0;  // SQLITE_OK, or SQLite's (extended) result code
  std::string message;

  bool ok() const { return code == 0; }
  int Primary() const { return code & 0xff; }
  // Not a database, or a damaged one: the only failures that justify setting a file aside.
  bool IsDamage() const;
  // The failure in words a player can act on ("locked by another program: database is
  // locked").
  std::string Explain() const;
};

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection() { Close(); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // `flags` are sqlite3_open_v2's; a name starting "file:" is a URI.
  SqliteStatus Open(const std::string& name, int flags);
  void Close();
  bool IsOpen() const { return _db != nullptr; }
  sqlite3* get() const { return _db; }

  SqliteStatus Exec(const std::string& sql);
  // The first column of the first row of `sql`, as text; empty when there is no row.
  SqliteStatus QueryText(const std::string& sql, std::string& out);
  // The status of the last failed call on this connection, with its message.
  SqliteStatus LastError() const;
  bool IsReadOnly() const;

 private:
  sqlite3* _db = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteConnection& db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Set when the statement could not be prepared.
  const SqliteStatus& PrepareStatus() const { return _prepared; }
  sqlite3_stmt* get() const { return _stmt; }

 private:
  sqlite3_stmt* _stmt = nullptr;
  SqliteStatus _prepared;
};

}  // namespace makiru
