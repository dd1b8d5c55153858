/*
 * Adds the migrate subcommand to the command line and carries it out. Parsing only checks the
 * options and stores an action; the copy starts when that action is called with its two streams.
 * Progress and verdict go to the error stream, so that the output stream holds nothing but the
 * table counts.
 */
#include "tracker/MigrateCommand.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "tracker/Store.h"
#include "tracker/StoreCopy.h"

namespace makiru::tracker {
namespace {

struct MigrateOptions {
  std::string from;
  std::string to;
  std::int64_t batchRows = 1000;
};

int Migrate(const MigrateOptions& options, std::ostream& out, std::ostream& err) {
  // With an error_code the check returns false for a path that cannot be examined, instead of
  // throwing.
  std::error_code missing;
  if (!std::filesystem::is_regular_file(options.from, missing)) {
    err << "makiru-tracker: there is no store " << options.from << " to copy" << std::endl;
    return 1;
  }
  const std::string target = RedactedStoreName(options.to);
  err << "migrate: copying " << options.from << " into " << target << std::endl;
  // A line as each table starts, and then at most one a second while it is copied.
  auto lastLine = std::chrono::steady_clock::now();
  auto progress = [&](const std::string& table, std::int64_t copied, std::int64_t rows) {
    auto now = std::chrono::steady_clock::now();
    // The first and last report of a table pass whatever the time. With 5000 rows in batches of
    // 1000, each taking 0.3 s, lines appear at 0, at 4000 (1.2 s after the first) and at 5000.
    if (copied != 0 && copied != rows && now - lastLine < std::chrono::seconds(1)) return;
    lastLine = now;
    if (copied == 0) {
      err << "migrate: " << table << ": " << rows << " rows" << std::endl;
    } else {
      err << "migrate: " << table << ": " << copied << " of " << rows << " rows" << std::endl;
    }
  };
  StoreCopyReport report = CopyStore(options.from, options.to, {options.batchRows}, progress);
  // Written before the verdict, so a failed run also shows which tables differ.
  for (const TableCount& count : report.tables) {
    out << count.table << " " << count.source << " " << count.target
        << (count.source == count.target ? "" : " DIFFERENT") << "\n";
  }
  if (!report.CountsMatch()) {
    err << "migrate: the counts differ (tables marked DIFFERENT): the target held rows of its own, "
           "or the source changed during the copy"
        << std::endl;
    return 1;
  }
  err << "migrate: done; every table of " << report.tables.size()
      << " holds as many rows in the target as in the source" << std::endl;
  return 0;
}

}  // namespace

void AddMigrateCommand(CLI::App& app, CommandAction& action) {
  CLI::App* migrate = AddCommand(
      app, "migrate",
      "copy an SQLite store into PostgreSQL (run again after an interruption: it resumes)");
  // CLI11 writes the parsed values into these fields after this function has returned, and the
  // action reads them later still. The callback and the action therefore each hold a share of the
  // struct.
  auto options = std::make_shared<MigrateOptions>();
  migrate->add_option("--from", options->from, "the SQLite store to copy")
      ->type_name("FILE")
      ->required();
  migrate->add_option("--to", options->to, "the PostgreSQL store, made or completed")
      ->type_name("postgresql://USER@HOST:PORT/DB")
      ->required();
  AddInteger(*migrate, "--batch-rows", options->batchRows,
             "rows per insert, each its own transaction (default 1000)");
  // The callback keeps a reference to action, which must still exist when the command line is
  // parsed.
  migrate->callback([options, &action] {
    if (!IsPostgresUrl(options->to))
      throw UsageError("--to needs a postgresql:// URL, not \"" + options->to + "\"");
    if (IsPostgresUrl(options->from)) throw UsageError("--from needs an SQLite file, not a URL");
    if (options->batchRows < 1 || options->batchRows > 100000)
      throw UsageError("--batch-rows needs a number from 1 to 100000");
    action = [options](std::ostream& out, std::ostream& err) {
      return Migrate(*options, out, err);
    };
  });
}

}  // namespace makiru::tracker
