#pragma once
// One libpq connection to PostgreSQL, with its values always sent apart from the SQL (as
// parameters $1, $2, ...), never pasted into it:
//
//   PgConnection db("postgresql://tracker@127.0.0.1:5432/tracker");
//   PgResult found = db.Exec("SELECT id FROM players WHERE game_id = $1 AND device_id = $2",
//                            {gameId, deviceId});
//   if (found.Rows() == 1) id = found.Int64(0, 0);
//
// Each statement text is prepared once per connection and run by name after. Values travel as
// text; a failure throws PgError (a StoreError) with the server's message and SQLSTATE. The
// connection string may hold a password; it is never part of a message (RedactedStoreName).

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tracker/Store.h"

namespace makiru::tracker {

class PgError : public StoreError {
 public:
  PgError(const std::string& message, std::string sqlState)
      : StoreError(message), _sqlState(std::move(sqlState)) {}
  const std::string& SqlState() const { return _sqlState; }
  // A deadlock or a serialization failure: the transaction may be run again as it was.
  bool MayRetry() const { return _sqlState == "40P01" || _sqlState == "40001"; }

 private:
  std::string _sqlState;
};

// A statement's value: a text, a number, or NULL (an empty optional). Made implicitly, so that
// a statement's values are written as a list of the C++ values.
struct PgValue {
  std::optional<std::string> text;
  PgValue(std::int64_t value) : text(std::to_string(value)) {}
  PgValue(int value) : text(std::to_string(value)) {}
  PgValue(double value);
  PgValue(std::string_view value) : text(std::string(value)) {}
  PgValue(const std::string& value) : text(value) {}
  PgValue(const char* value) : text(std::string(value)) {}
  PgValue(const std::optional<std::string>& value) : text(value) {}
  PgValue(std::optional<std::int64_t> value);
};

class PgResult {
 public:
  explicit PgResult(PGresult* result) : _result(result) {}
  int Rows() const { return PQntuples(_result.get()); }
  // The rows a statement without RETURNING changed (INSERT, UPDATE, DELETE).
  std::int64_t Affected() const;
  bool IsNull(int row, int column) const { return PQgetisnull(_result.get(), row, column) != 0; }
  std::int64_t Int64(int row, int column) const;
  double Double(int row, int column) const;
  std::string Text(int row, int column) const;
  std::optional<std::string> OptionalText(int row, int column) const;
  std::optional<std::int64_t> OptionalInt64(int row, int column) const;

 private:
  struct Clear {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  std::unique_ptr<PGresult, Clear> _result;
};

class PgConnection {
 public:
  // Throws StoreError naming the store (without a password) when it cannot connect.
  explicit PgConnection(const std::string& url);

  PgResult Exec(const std::string& sql, const std::vector<PgValue>& values = {});
  // SQL of several statements without values (the schema, BEGIN, COMMIT).
  void ExecScript(const std::string& sql);
  // The server went away or the link broke: the connection is of no further use.
  bool Broken() const { return PQstatus(_db.get()) != CONNECTION_OK; }
  // For an idle connection: reads what the server may have sent meanwhile without waiting, so
  // that one the server has closed (a restart) is found broken before a statement is sent.
  bool StillOpen();
  // Inside a transaction (or a failed one waiting for its ROLLBACK).
  bool InTransaction() const;

 private:
  struct Finish {
    void operator()(PGconn* db) const { PQfinish(db); }
  };
  PgResult Checked(PGresult* result);

  std::unique_ptr<PGconn, Finish> _db;
  std::unordered_map<std::string, std::string> _prepared;  // SQL -> statement name
};

}  // namespace makiru::tracker
