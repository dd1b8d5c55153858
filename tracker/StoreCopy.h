#pragma once
// `makiru-tracker migrate`: copies an SQLite store into a PostgreSQL store, table by table, in
// batches, each batch one transaction of keyed inserts that skip the rows the target holds
// already (ON CONFLICT DO NOTHING). A copy cut short (killed, the network gone) is resumed by
// running it again: what was copied stays, and nothing is copied twice.
//
//   StoreCopyReport report = CopyStore("tracker.db", "postgresql://tracker@db:5432/tracker",
//                                      {.batchRows = 1000}, progress);
//   if (!report.CountsMatch()) ...
//
// Both stores are opened as the server opens them first, so each has the schema of this
// program (its migrations applied). Every table of the source is copied with every column, the
// tables a row refers to before the row; the columns PostgreSQL numbers itself (serial ids) are
// copied as they are and their sequences set past the copied ids. At the end every table is
// counted on both sides.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace makiru::tracker {

struct TableCount {
  std::string table;
  std::int64_t source = 0;
  std::int64_t target = 0;
};

struct StoreCopyReport {
  std::vector<TableCount> tables;  // in the order they were copied
  bool CountsMatch() const;
};

struct StoreCopyOptions {
  std::int64_t batchRows = 1000;
};

// Called as each table starts (copied 0) and after each batch.
using StoreCopyProgress =
    std::function<void(const std::string& table, std::int64_t copied, std::int64_t rows)>;

// Throws StoreError when a store cannot be opened, when their schemas differ, or when a table
// cannot be copied.
StoreCopyReport CopyStore(const std::string& sqlitePath, const std::string& postgresUrl,
                          const StoreCopyOptions& options, const StoreCopyProgress& progress);

}  // namespace makiru::tracker
