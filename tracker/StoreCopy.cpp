#include "tracker/StoreCopy.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "tracker/PgConnection.h"
#include "tracker/SqliteStatement.h"
#include "tracker/Store.h"

namespace makiru::tracker {
namespace {

// The table of the schema's version: each store keeps its own, made by its migrations.
constexpr const char* kVersionTable = "schema_migrations";
// PostgreSQL takes at most 65,535 values in one statement.
constexpr std::int64_t kMaxValues = 65535;

// Table and column names come from the stores' own catalogs, never from outside; quoted all
// the same, as identifiers are in both dialects.
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

struct Column {
  std::string name;
  bool numberedByTarget = false;  // a serial or identity column
  bool identity = false;          // GENERATED ... AS IDENTITY: an explicit value needs OVERRIDING
};

struct SqliteReader {
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Close> db;

  explicit SqliteReader(const std::string& path) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db.reset(raw);
    if (code != SQLITE_OK) {
      throw StoreError("cannot open " + path + ": " +
                       (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
    }
    sqlite3_busy_timeout(raw, 10000);
  }
};

std::vector<std::string> SourceTables(sqlite3* db) {
  SqliteStatement list(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
  std::vector<std::string> tables;
  while (list.Step()) {
    if (list.Text(0) != kVersionTable) tables.push_back(list.Text(0));
  }
  return tables;
}

std::set<std::string> SourceColumns(sqlite3* db, const std::string& table) {
  SqliteStatement list(db, "SELECT name FROM pragma_table_info(?)");
  list.Bind(1, table);
  std::set<std::string> columns;
  while (list.Step()) columns.insert(list.Text(0));
  return columns;
}

std::int64_t SourceCount(sqlite3* db, const std::string& table) {
  SqliteStatement count(db, "SELECT count(*) FROM " + Quoted(table));
  count.Step();
  return count.Int64(0);
}

std::set<std::string> TargetTables(PgConnection& pg) {
  PgResult list = pg.Exec(
      "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
      "AND table_type = 'BASE TABLE'");
  std::set<std::string> tables;
  for (int row = 0; row < list.Rows(); ++row) tables.insert(list.Text(row, 0));
  return tables;
}

// The tables in an order where every table a row refers to comes before it.
std::vector<std::string> ReferencedFirst(PgConnection& pg, std::vector<std::string> tables) {
  PgResult references = pg.Exec(
      "SELECT c.relname, p.relname FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
      "JOIN pg_class p ON p.oid = k.confrelid WHERE k.contype = 'f' AND "
      "k.connamespace = current_schema()::regnamespace");
  std::map<std::string, std::set<std::string>> needs;
  for (int row = 0; row < references.Rows(); ++row) {
    if (references.Text(row, 0) != references.Text(row, 1)) {
      needs[references.Text(row, 0)].insert(references.Text(row, 1));
    }
  }
  std::vector<std::string> ordered;
  std::set<std::string> done;
  while (!tables.empty()) {
    auto ready = std::find_if(tables.begin(), tables.end(), [&](const std::string& table) {
      return std::all_of(needs[table].begin(), needs[table].end(), [&](const std::string& other) {
        return done.contains(other) ||
               std::find(tables.begin(), tables.end(), other) == tables.end();
      });
    });
    if (ready == tables.end())
      throw StoreError("the target's tables refer to each other in a ring");
    done.insert(*ready);
    ordered.push_back(*ready);
    tables.erase(ready);
  }
  return ordered;
}

std::vector<Column> TargetColumns(PgConnection& pg, const std::string& table) {
  PgResult list = pg.Exec(
      "SELECT column_name, coalesce(column_default, '') LIKE 'nextval(%' OR is_identity = 'YES', "
      "is_identity = 'YES' FROM information_schema.columns WHERE table_schema = "
      "current_schema() AND table_name = $1 ORDER BY ordinal_position",
      {table});
  std::vector<Column> columns;
  for (int row = 0; row < list.Rows(); ++row) {
    columns.push_back({list.Text(row, 0), list.Text(row, 1) == "t", list.Text(row, 2) == "t"});
  }
  return columns;
}

bool TargetHasKey(PgConnection& pg, const std::string& table) {
  return pg.Exec(
               "SELECT 1 FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid WHERE "
               "c.relname = $1 AND c.relnamespace = current_schema()::regnamespace AND "
               "k.contype IN ('p', 'u')",
               {table})
             .Rows() > 0;
}

std::int64_t TargetCount(PgConnection& pg, const std::string& table) {
  return pg.Exec("SELECT count(*) FROM " + Quoted(table)).Int64(0, 0);
}

// A value of the source as the text PostgreSQL reads into the column's type.
PgValue SourceValue(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
      return PgValue(std::optional<std::string>());
    case SQLITE_INTEGER:
      return PgValue(static_cast<std::int64_t>(sqlite3_column_int64(row, column)));
    case SQLITE_FLOAT:
      return PgValue(sqlite3_column_double(row, column));
    case SQLITE_BLOB: {
      static constexpr char kHex[] = "0123456789abcdef";
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
      std::string text = "\\x";
      for (int i = 0; i < sqlite3_column_bytes(row, column); ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
      }
      return PgValue(text);
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
      return PgValue(
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))));
    }
  }
}

std::string InsertSql(const std::string& table, const std::vector<Column>& columns,
                      std::int64_t rows) {
  std::string names;
  bool identity = false;
  for (const Column& column : columns) {
    names += (names.empty() ? "" : ", ") + Quoted(column.name);
    identity = identity || column.identity;
  }
  std::string sql = "INSERT INTO " + Quoted(table) + " (" + names + ") " +
                    (identity ? "OVERRIDING SYSTEM VALUE " : "") + "VALUES ";
  std::size_t value = 1;
  for (std::int64_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(" : ", (";
    for (std::size_t column = 0; column < columns.size(); ++column) {
      sql += (column == 0 ? "$" : ", $") + std::to_string(value++);
    }
    sql += ")";
  }
  return sql + " ON CONFLICT DO NOTHING";
}

void CopyTable(sqlite3* source, PgConnection& target, const std::string& table,
               const std::vector<Column>& columns, std::int64_t batchRows,
               const StoreCopyProgress& progress) {
  std::int64_t rows = SourceCount(source, table);
  progress(table, 0, rows);
  std::string names;
  for (const Column& column : columns) names += (names.empty() ? "" : ", ") + Quoted(column.name);
  // In the table's own order: a resumed copy skips by key, not by position.
  SqliteStatement read(source, "SELECT " + names + " FROM " + Quoted(table));
  const std::int64_t perStatement =
      std::max<std::int64_t>(1, std::min(batchRows, kMaxValues / std::int64_t(columns.size())));
  std::vector<PgValue> values;
  std::int64_t inBatch = 0;
  std::int64_t copied = 0;
  auto flush = [&] {
    if (inBatch == 0) return;
    target.Exec(InsertSql(table, columns, inBatch), values);
    copied += inBatch;
    values.clear();
    inBatch = 0;
    progress(table, copied, rows);
  };
  while (read.Step()) {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
      values.push_back(SourceValue(read.Handle(), column));
    }
    if (++inBatch == perStatement) flush();
  }
  flush();
  // The ids PostgreSQL hands out next come after the copied ones.
  for (const Column& column : columns) {
    if (!column.numberedByTarget) continue;
    target.Exec("SELECT setval(pg_get_serial_sequence($1, $2), max(" + Quoted(column.name) +
                    ")) FROM " + Quoted(table) + " HAVING max(" + Quoted(column.name) +
                    ") IS NOT NULL",
                {Quoted(table), column.name});
  }
}

}  // namespace

bool StoreCopyReport::CountsMatch() const {
  return std::all_of(tables.begin(), tables.end(),
                     [](const TableCount& count) { return count.source == count.target; });
}

StoreCopyReport CopyStore(const std::string& sqlitePath, const std::string& postgresUrl,
                          const StoreCopyOptions& options, const StoreCopyProgress& progress) {
  // Each store opened as the server opens it: the source brought to this program's schema, the
  // target made or brought to it.
  OpenExistingStore(sqlitePath).reset();
  OpenStore(postgresUrl).reset();

  SqliteReader source(sqlitePath);
  PgConnection target(postgresUrl);
  std::vector<std::string> tables = SourceTables(source.db.get());
  std::set<std::string> targetTables = TargetTables(target);
  std::map<std::string, std::vector<Column>> columns;
  for (const std::string& table : tables) {
    if (!targetTables.contains(table)) {
      throw StoreError("the target has no table " + table + ": its schema is not this store's");
    }
    std::vector<Column> targetColumns = TargetColumns(target, table);
    std::set<std::string> sourceColumns = SourceColumns(source.db.get(), table);
    std::set<std::string> targetNames;
    for (const Column& column : targetColumns) targetNames.insert(column.name);
    if (sourceColumns != targetNames) {
      throw StoreError("the table " + table + " has other columns in the target than in " +
                       sqlitePath);
    }
    // Without a key a row copied before could not be told from a new one on a resume.
    if (!TargetHasKey(target, table)) {
      throw StoreError("the table " + table + " has no key in the target");
    }
    columns[table] = std::move(targetColumns);
  }
  StoreCopyReport report;
  for (const std::string& table : ReferencedFirst(target, tables)) {
    CopyTable(source.db.get(), target, table, columns[table], options.batchRows, progress);
  }
  for (const std::string& table : ReferencedFirst(target, tables)) {
    report.tables.push_back(
        {table, SourceCount(source.db.get(), table), TargetCount(target, table)});
  }
  return report;
}

}  // namespace makiru::tracker
