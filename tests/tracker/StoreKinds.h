#pragma once
// The store's contract is tested on each kind of store, with the same cases:
//
//   TEST_P(StoreContract, AGameIsAddedOnce) { store->AddGame(7, ...); ... }
//   INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, EveryStore(), StoreKindName);
//
// An SQLite store is a file in a fresh temporary folder; a PostgreSQL store is a database made
// for the test on the cluster that ctest's fixture starts (tests/support/pg_cluster.bash), named
// by MAKIRU_TEST_PG_CLUSTER. Without that cluster the PostgreSQL cases fail: they are never
// skipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tracker/PlayerIds.h"
#include "tracker/Store.h"

namespace makiru::tracker_test {

enum class StoreKind { Sqlite, Postgres };

inline auto EveryStore() {
  return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
}
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);
void PrintTo(StoreKind kind, std::ostream* out);

// Player ids 1, 2, 3... in turn, so that a test can name the player a call makes.
std::function<std::int64_t()> SequentialIds();

// A new, empty place for a store, removed with the object.
class TempDatabase {
 public:
  explicit TempDatabase(StoreKind kind);
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  StoreKind Kind() const { return _kind; }
  // What --db names it by: the file's path or the database's URL.
  const std::string& Db() const { return _db; }
  std::unique_ptr<tracker::Store> Open(
      std::function<std::int64_t()> newPlayerId = tracker::RandomPlayerId) const;
  // SQL run past the store, for what its interface does not do (a schema of another version).
  void Execute(const std::string& sql) const;
  std::int64_t Number(const std::string& sql) const;

 private:
  StoreKind _kind;
  std::filesystem::path _folder;  // the SQLite store's
  std::string _adminUrl;          // the PostgreSQL cluster's own database
  std::string _name;              // the PostgreSQL database's
  std::string _db;
};

// The PostgreSQL test cluster's URL for a database, from MAKIRU_TEST_PG_CLUSTER (and its
// password file set as PGPASSFILE); throws when the cluster was not started.
std::string TestClusterUrl(const std::string& database);

class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  StoreTest() : database(GetParam()), store(database.Open(SequentialIds())) {}

  TempDatabase database;
  std::unique_ptr<tracker::Store> store;
};

}  // namespace makiru::tracker_test
