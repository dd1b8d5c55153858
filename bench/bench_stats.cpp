// The cost of one save of the player's stats with every stat of the game's table changed,
// beside raw SQLite writing the same rows into a file of the same kind (WAL, synchronous
// commits, the store's checkpoint settings) with one prepared statement in one transaction.
// Both sides end in a commit with an fsync, which is what the 15-second save routine, a pause
// or a quit costs at most.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

std::filesystem::path FreshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("makiru-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_SaveDirtyStatsAllDirty(benchmark::State& state) {
  const auto dir = FreshDir("stats");
  {
    Engine engine({.storePath = dir / "save.db"});
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    float money = 0;
    for (auto _ : state) {
      PlayerData::SetMoney(money += 1);
      for (const auto& entry : PlayerData::Stats()) entry.stat->SetIsDirty(true);
      PlayerStats::SaveDirtyStats();
    }
    state.counters["stats"] = static_cast<double>(PlayerData::Stats().Size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveDirtyStatsAllDirty)->Unit(benchmark::kMicrosecond);

struct Row {
  std::string key;
  int kind;
  sqlite3_value* value;
};

// The rows a full save writes, as the store holds them after one.
std::vector<Row> RowsOfAFullSave(const std::filesystem::path& dir, sqlite3*& source) {
  {
    Engine engine({.storePath = dir / "save.db"});
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    for (const auto& entry : PlayerData::Stats()) entry.stat->SetIsDirty(true);
    PlayerStats::SaveDirtyStats();
  }
  sqlite3_open((dir / "save.db").c_str(), &source);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(source, "SELECT key, kind, value FROM kv", -1, &select, nullptr);
  std::vector<Row> rows;
  while (sqlite3_step(select) == SQLITE_ROW)
    rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    sqlite3_column_int(select, 1),
                    sqlite3_value_dup(sqlite3_column_value(select, 2))});
  sqlite3_finalize(select);
  return rows;
}

void BM_RawSqliteSameRows(benchmark::State& state) {
  const auto dir = FreshDir("raw");
  sqlite3* source = nullptr;
  std::vector<Row> rows = RowsOfAFullSave(dir, source);
  sqlite3* db = nullptr;
  sqlite3_open((dir / "raw.db").c_str(), &db);
  // The store's own file settings: its checkpoints every 16 pages are part of a save's cost.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=16; "
               "PRAGMA journal_size_limit=65536",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
               "NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO "
                     "UPDATE SET kind = excluded.kind, value = excluded.value",
                     -1, &upsert, nullptr);
  // The money changes between saves, as on the other side: a row rewritten with the same
  // bytes is not written at all.
  double money = 0;
  for (auto _ : state) {
    money += 1;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Row& row : rows) {
      sqlite3_reset(upsert);
      sqlite3_bind_text(upsert, 1, row.key.c_str(), static_cast<int>(row.key.size()),
                        SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, row.kind);
      if (row.key == "Money")
        sqlite3_bind_double(upsert, 3, money);
      else
        sqlite3_bind_value(upsert, 3, row.value);
      if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  for (Row& row : rows) sqlite3_value_free(row.value);
  sqlite3_close(source);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RawSqliteSameRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
