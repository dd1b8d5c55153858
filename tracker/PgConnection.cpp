#include "tracker/PgConnection.h"

#include <poll.h>

#include <charconv>
#include <cstdio>

namespace makiru::tracker {
namespace {

std::string Trimmed(const char* text) {
  std::string message = text != nullptr ? text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

}  // namespace

PgValue::PgValue(double value) {
  // Seventeen digits give the same double back.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.17g", value);
  text = digits;
}

PgValue::PgValue(std::optional<std::int64_t> value) {
  if (value) text = std::to_string(*value);
}

std::int64_t PgResult::Affected() const {
  const char* count = PQcmdTuples(_result.get());
  std::int64_t rows = 0;
  std::from_chars(count, count + std::char_traits<char>::length(count), rows);
  return rows;
}

std::int64_t PgResult::Int64(int row, int column) const {
  const char* text = PQgetvalue(_result.get(), row, column);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text, text + PQgetlength(_result.get(), row, column), value);
  if (error != std::errc{}) throw StoreError(std::string("not a whole number: ") + text);
  return value;
}

double PgResult::Double(int row, int column) const {
  return std::strtod(PQgetvalue(_result.get(), row, column), nullptr);
}

std::string PgResult::Text(int row, int column) const {
  return {PQgetvalue(_result.get(), row, column),
          static_cast<std::size_t>(PQgetlength(_result.get(), row, column))};
}

std::optional<std::string> PgResult::OptionalText(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Text(row, column);
}

std::optional<std::int64_t> PgResult::OptionalInt64(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Int64(row, column);
}

PgConnection::PgConnection(const std::string& url) {
  // The URL's own settings come after these and win over them. The keep-alives find a
  // database host that vanished (no reset, no answer) within a minute, not the system's hours.
  const char* keywords[] = {"connect_timeout",
                            "application_name",
                            "keepalives_idle",
                            "keepalives_interval",
                            "keepalives_count",
                            "dbname",
                            nullptr};
  const char* values[] = {"10", "makiru-tracker", "30", "10", "3", url.c_str(), nullptr};
  _db.reset(PQconnectdbParams(keywords, values, 1));
  if (!_db) throw StoreError("cannot connect to " + RedactedStoreName(url) + ": out of memory");
  if (PQstatus(_db.get()) != CONNECTION_OK) {
    throw StoreError("cannot connect to " + RedactedStoreName(url) + ": " +
                     Trimmed(PQerrorMessage(_db.get())));
  }
  // Notices (such as "relation exists, skipping") are of no interest to the server's log.
  PQsetNoticeProcessor(
      _db.get(), [](void*, const char*) {}, nullptr);
}

PgResult PgConnection::Checked(PGresult* raw) {
  PgResult result(raw);
  ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  if (raw == nullptr) throw PgError("PostgreSQL: " + Trimmed(PQerrorMessage(_db.get())), "");
  const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
  const char* primary = PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY);
  // Only the primary message: its detail may quote the values of a row.
  std::string message = primary != nullptr ? primary : Trimmed(PQerrorMessage(_db.get()));
  throw PgError("PostgreSQL: " + message, state != nullptr ? state : "");
}

PgResult PgConnection::Exec(const std::string& sql, const std::vector<PgValue>& values) {
  auto found = _prepared.find(sql);
  if (found == _prepared.end()) {
    std::string name = "s" + std::to_string(_prepared.size());
    Checked(PQprepare(_db.get(), name.c_str(), sql.c_str(), 0, nullptr));
    found = _prepared.emplace(sql, name).first;
  }
  std::vector<const char*> texts;
  texts.reserve(values.size());
  for (const PgValue& value : values) texts.push_back(value.text ? value.text->c_str() : nullptr);
  return Checked(PQexecPrepared(_db.get(), found->second.c_str(), static_cast<int>(texts.size()),
                                texts.data(), nullptr, nullptr, 0));
}

void PgConnection::ExecScript(const std::string& sql) {
  Checked(PQexec(_db.get(), sql.c_str()));
}

bool PgConnection::StillOpen() {
  pollfd socket{PQsocket(_db.get()), POLLIN, 0};
  if (socket.fd < 0) return false;
  // Readable while idle: a notice, or the server's goodbye and then the end of the stream,
  // each read in a turn of its own.
  for (int read = 0; read < 4 && !Broken() && poll(&socket, 1, 0) > 0; ++read) {
    if (PQconsumeInput(_db.get()) == 0) break;
  }
  return !Broken();
}

bool PgConnection::InTransaction() const {
  PGTransactionStatusType status = PQtransactionStatus(_db.get());
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

}  // namespace makiru::tracker
