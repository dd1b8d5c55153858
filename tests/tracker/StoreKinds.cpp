/*
 * Makes and removes the place where a test keeps its store, for either kind. The TempDatabase
 * constructor creates a folder or a database and records its path or URL in _db. Open hands that
 * to the matching store class, while Execute and Number reach the same data over a short-lived
 * connection of their own. The kind given at construction decides the branch in each of these and
 * in the destructor.
 */
#include "StoreKinds.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tracker/PgConnection.h"
#include "tracker/PgStore.h"
#include "tracker/SqliteStore.h"

namespace makiru::tracker_test {

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "sqlite" : "postgresql";
}

void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "sqlite" : "postgresql");
}

// The counter lives inside the closure, so each call of SequentialIds starts again at 1, and a
// copy of the returned function counts on separately.
std::function<std::int64_t()> SequentialIds() {
  return [next = std::int64_t{0}]() mutable { return ++next; };
}

std::string TestClusterUrl(const std::string& database) {
  const char* cluster = std::getenv("MAKIRU_TEST_PG_CLUSTER");
  if (cluster == nullptr) {
    throw std::runtime_error(
        "MAKIRU_TEST_PG_CLUSTER names no PostgreSQL cluster: run the tests through ctest, whose "
        "fixture starts one, or start one with tests/support/pg_cluster.bash start DIR and set "
        "MAKIRU_TEST_PG_CLUSTER=DIR");
  }
  const std::filesystem::path folder = cluster;
  std::string port;
  // A missing file and an empty one both fail this extraction, so either is reported as a cluster
  // without a port.
  if (!(std::ifstream(folder / "port") >> port)) {
    throw std::runtime_error("the PostgreSQL test cluster in " + folder.string() +
                             " did not start (it has no port)");
  }
  // The URL carries no password; libpq looks it up in the file named here, so this must be set
  // before anything connects.
  setenv("PGPASSFILE", (folder / "pgpass").c_str(), 1);
  return "postgresql://makiru@127.0.0.1:" + port + "/" + database;
}

TempDatabase::TempDatabase(StoreKind kind) : _kind(kind) {
  if (kind == StoreKind::Sqlite) {
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tracker-test-XXXXXX").string();
    _folder = mkdtemp(pattern.data());
    _db = (_folder / "tracker.db").string();
    return;
  }
  // The process id keeps parallel test processes apart and the counter keeps databases within one
  // apart: the second made by process 4120 is store_4120_2.
  static std::atomic<int> made = 0;
  _name = "store_" + std::to_string(getpid()) + "_" + std::to_string(++made);
  _adminUrl = TestClusterUrl("postgres");
  tracker::PgConnection(_adminUrl).ExecScript("CREATE DATABASE " + _name);
  _db = TestClusterUrl(_name);
}

TempDatabase::~TempDatabase() {
  if (_kind == StoreKind::Sqlite) {
    std::filesystem::remove_all(_folder);
    return;
  }
  try {
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    tracker::PgConnection(_adminUrl).ExecScript("DROP DATABASE IF EXISTS " + _name +
                                                " WITH (FORCE)");
  } catch (const tracker::StoreError& error) {
    // An exception leaving a destructor would end the whole test run, so a failed drop is recorded
    // as a test failure instead.
    ADD_FAILURE() << "the test database " << _name << " stays: " << error.what();
  }
}

std::unique_ptr<tracker::Store> TempDatabase::Open(
    std::function<std::int64_t()> newPlayerId) const {
  if (_kind == StoreKind::Sqlite) {
    return std::make_unique<tracker::SqliteStore>(_db, std::move(newPlayerId));
  }
  return std::make_unique<tracker::PgStore>(_db, std::move(newPlayerId));
}

namespace {

struct SqliteFile {
  explicit SqliteFile(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path);
  }
  ~SqliteFile() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

}  // namespace

void TempDatabase::Execute(const std::string& sql) const {
  if (_kind == StoreKind::Postgres) {
    tracker::PgConnection(_db).ExecScript(sql);
    return;
  }
  SqliteFile file(_db);
  char* message = nullptr;
  if (sqlite3_exec(file.db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The text is copied before sqlite3_free releases SQLite's buffer.
    std::string text = message != nullptr ? message : "failed";
    sqlite3_free(message);
    throw std::runtime_error(sql + ": " + text);
  }
}

std::int64_t TempDatabase::Number(const std::string& sql) const {
  if (_kind == StoreKind::Postgres) return tracker::PgConnection(_db).Exec(sql).Int64(0, 0);
  SqliteFile file(_db);
  sqlite3_stmt* statement = nullptr;
  // A query that yields no row throws too, just as one that does not compile.
  if (sqlite3_prepare_v2(file.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK ||
      sqlite3_step(statement) != SQLITE_ROW) {
    sqlite3_finalize(statement);
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(file.db));
  }
  std::int64_t value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

}  // namespace makiru::tracker_test
