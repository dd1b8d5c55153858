// The server-side experiments in the SQLite store: the experiments of each game with their
// groups, the store's assignment key, and each player's group as first assigned.

#include "tracker/SqliteStatement.h"
#include "tracker/SqliteStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// At most one experiment of a game runs: the partial unique index holds that even against
// two admin commands started at once.
constexpr const char* kExperimentSchema = R"sql(
CREATE TABLE IF NOT EXISTS experiments (
  game_id INTEGER NOT NULL REFERENCES games(id),
  id INTEGER NOT NULL,
  groups TEXT NOT NULL,
  new_players_only INTEGER NOT NULL,
  started_ms INTEGER NOT NULL,
  stopped_ms INTEGER,
  PRIMARY KEY (game_id, id)
);
CREATE UNIQUE INDEX IF NOT EXISTS experiments_running ON experiments (game_id)
  WHERE stopped_ms IS NULL;
CREATE TABLE IF NOT EXISTS experiment_key (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  key_hex TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS experiment_assignments (
  game_id INTEGER NOT NULL,
  experiment_id INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  group_index INTEGER NOT NULL,
  assigned_ms INTEGER NOT NULL,
  report_matched INTEGER,
  PRIMARY KEY (game_id, experiment_id, player_id),
  FOREIGN KEY (game_id, experiment_id) REFERENCES experiments(game_id, id)
);
)sql";

// The column order is a contract with ReadExperiment, which reads by position. The text ends in a
// space so that each query can append its own WHERE clause.
constexpr const char* kExperimentColumns =
    "SELECT game_id, id, groups, new_players_only, started_ms, stopped_ms FROM experiments ";

// Maps one row of kExperimentColumns by index, 0 for game_id to 5 for stopped_ms. The statement
// must already stand on a row, so callers Step first. A column added in the middle of the list
// shifts every index after it.
Experiment ReadExperiment(const SqliteStatement& row) {
  Experiment experiment;
  experiment.gameId = row.Int64(0);
  experiment.id = row.Int64(1);
  // The groups are kept as one text value; this reads back what StartExperiment wrote through
  // GroupsText.
  experiment.groups = GroupsFrom(row.Text(2));
  experiment.newPlayersOnly = row.Int64(3) != 0;
  experiment.startedMs = row.Int64(4);
  // NULL becomes an empty optional, which means the experiment is still running.
  experiment.stoppedMs = row.OptionalInt64(5);
  return experiment;
}

}  // namespace

// Each statement says IF NOT EXISTS, so running this on a database that has the tables changes
// nothing. For the same reason, a column added to the schema text does not reach a table that
// already exists.
void SqliteStore::CreateExperimentTables(sqlite3* db) {
  SqliteExecute(db, kExperimentSchema);
}

// The checks, the insert and the new settings version share one transaction, and any throw leaves
// before Commit. The experiment's stoppedMs is not read: a started experiment is always stored as
// running.
void SqliteStore::StartExperiment(const Experiment& experiment, const std::string& changedBy) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  const std::string game = "game " + std::to_string(experiment.gameId);
  SqliteStatement exists(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (!exists.Bind(1, experiment.gameId).Step()) throw StoreError("there is no " + game);
  SqliteStatement same(*_cache, "SELECT 1 FROM experiments WHERE game_id = ? AND id = ?");
  // Stopped experiments count here too. Assignments are keyed by game and experiment id, so a
  // reused id would pick up the groups players got in the earlier experiment.
  if (same.Bind(1, experiment.gameId).Bind(2, experiment.id).Step()) {
    throw StoreError(game + " has an experiment " + std::to_string(experiment.id) +
                     " already (an experiment's id is used once)");
  }
  SqliteStatement running(*_cache,
                          "SELECT id FROM experiments WHERE game_id = ? AND stopped_ms IS NULL");
  // The partial unique index would refuse a second running experiment anyway; asking first lets
  // the error name the one to stop.
  if (running.Bind(1, experiment.gameId).Step()) {
    throw StoreError("experiment " + std::to_string(running.Int64(0)) + " of " + game +
                     " is running: stop it first");
  }
  // stopped_ms is left out and so starts as NULL, the state that the index, StopExperiment and
  // RunningExperiment all take as running.
  SqliteStatement insert(*_cache,
                         "INSERT INTO experiments (game_id, id, groups, new_players_only, "
                         "started_ms) VALUES (?, ?, ?, ?, ?)");
  insert.Bind(1, experiment.gameId)
      .Bind(2, experiment.id)
      .Bind(3, GroupsText(experiment.groups))
      .Bind(4, std::int64_t{experiment.newPlayersOnly ? 1 : 0})
      .Bind(5, experiment.startedMs)
      .Run();
  // Added before Commit so that the experiment and its settings version are stored together or not
  // at all.
  AddSettingsVersion(_db.get(), experiment.gameId, changedBy, experiment.startedMs);
  transaction.Commit();
}

void SqliteStore::StopExperiment(std::int64_t gameId, std::int64_t experimentId, std::int64_t nowMs,
                                 const std::string& changedBy) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  // The stopped_ms IS NULL condition keeps the first stop time: a second stop matches no row
  // instead of overwriting it.
  SqliteStatement update(*_cache,
                         "UPDATE experiments SET stopped_ms = ? WHERE game_id = ? AND id = ? AND "
                         "stopped_ms IS NULL");
  update.Bind(1, nowMs).Bind(2, gameId).Bind(3, experimentId).Run();
  // sqlite3_changes reports on the connection's latest write, so it has to be read before
  // AddSettingsVersion runs. Zero covers an unknown game, an unknown experiment and one already
  // stopped.
  if (sqlite3_changes(_db.get()) == 0) {
    throw StoreError("experiment " + std::to_string(experimentId) + " of game " +
                     std::to_string(gameId) + " is not running");
  }
  AddSettingsVersion(_db.get(), gameId, changedBy, nowMs);
  transaction.Commit();
}

// Returns running and stopped experiments, oldest start first, with the id settling equal start
// times. A game without experiments gives an empty vector.
std::vector<Experiment> SqliteStore::Experiments(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(
      *_cache, std::string(kExperimentColumns) + "WHERE game_id = ? ORDER BY started_ms, id");
  find.Bind(1, gameId);
  std::vector<Experiment> experiments;
  while (find.Step()) experiments.push_back(ReadExperiment(find));
  return experiments;
}

std::optional<Experiment> SqliteStore::RunningExperiment(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(
      *_cache, std::string(kExperimentColumns) + "WHERE game_id = ? AND stopped_ms IS NULL");
  // One Step is enough, since the partial unique index allows at most one such row for a game.
  if (!find.Bind(1, gameId).Step()) return std::nullopt;
  return ReadExperiment(find);
}

// Returns the store's single key, creating it on first use. The usual call ends at the first
// SELECT and writes nothing.
std::string SqliteStore::ExperimentKey() {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache, "SELECT key_hex FROM experiment_key WHERE id = 1");
  if (find.Step()) return ExperimentKeyFromHex(find.Text(0));
  // Two processes may both get here: the first insert wins, and both read what it kept.
  SqliteStatement insert(*_cache,
                         "INSERT INTO experiment_key (id, key_hex) VALUES (1, ?) "
                         "ON CONFLICT DO NOTHING");
  // The new key may be dropped here. If processes A and B both find no key and A inserts first,
  // B's insert does nothing, so B must return the row it reads back and not the key it made.
  insert.Bind(1, NewExperimentKeyHex()).Run();
  SqliteStatement kept(*_cache, "SELECT key_hex FROM experiment_key WHERE id = 1");
  if (!kept.Step()) throw StoreError("the experiment key was not kept");
  return ExperimentKeyFromHex(kept.Text(0));
}

// Stores the given key only if there is none yet, and returns the key in force. An existing key is
// never replaced, so a caller that needs to know whether its bytes were taken must compare them
// with the result.
std::string SqliteStore::SetExperimentKey(const std::string& bytes) {
  const std::string hex = ExperimentKeyHex(bytes);
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement insert(*_cache,
                         "INSERT INTO experiment_key (id, key_hex) VALUES (1, ?) "
                         "ON CONFLICT DO NOTHING");
  insert.Bind(1, hex).Run();
  SqliteStatement kept(*_cache, "SELECT key_hex FROM experiment_key WHERE id = 1");
  if (!kept.Step()) throw StoreError("the experiment key was not kept");
  // Decoded before Commit, so if the kept text fails to decode with an exception, the transaction
  // is not committed.
  std::string key = ExperimentKeyFromHex(kept.Text(0));
  transaction.Commit();
  return key;
}

// The player must belong to the given game: an id from another game gives nullopt, just like an
// unknown id.
std::optional<std::int64_t> SqliteStore::PlayerCreatedMs(std::int64_t gameId,
                                                         std::int64_t playerId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache, "SELECT created_ms FROM players WHERE id = ? AND game_id = ?");
  if (!find.Bind(1, playerId).Bind(2, gameId).Step()) return std::nullopt;
  return find.Int64(0);
}

namespace {

// Takes no lock of its own; FindAssignment and AddAssignment call it with _mutex held, and
// AddAssignment also inside its open transaction.
std::optional<ExperimentAssignment> ReadAssignment(sqlite3* db, std::int64_t gameId,
                                                   std::int64_t experimentId,
                                                   std::int64_t playerId) {
  SqliteStatement find(db,
                       "SELECT group_index, assigned_ms, report_matched FROM "
                       "experiment_assignments WHERE game_id = ? AND experiment_id = ? AND "
                       "player_id = ?");
  if (!find.Bind(1, gameId).Bind(2, experimentId).Bind(3, playerId).Step()) return std::nullopt;
  ExperimentAssignment assignment{playerId, find.Int64(0), find.Int64(1), std::nullopt};
  // Three states are kept apart: NULL stays nullopt for no report yet, 0 becomes false and any
  // other number true.
  if (auto matched = find.OptionalInt64(2)) assignment.reportMatched = *matched != 0;
  return assignment;
}

}  // namespace

std::optional<ExperimentAssignment> SqliteStore::FindAssignment(std::int64_t gameId,
                                                                std::int64_t experimentId,
                                                                std::int64_t playerId) {
  std::lock_guard lock(_mutex);
  return ReadAssignment(_db.get(), gameId, experimentId, playerId);
}

// The first assignment wins, and the result is the group in force, which may differ from the one
// passed. If a player is stored with group 0 and this is called with group 1, the insert does
// nothing and 0 is returned. Callers must use the returned group.
std::int64_t SqliteStore::AddAssignment(std::int64_t gameId, std::int64_t experimentId,
                                        std::int64_t playerId, std::int64_t group,
                                        std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement insert(*_cache,
                         "INSERT INTO experiment_assignments (game_id, experiment_id, player_id, "
                         "group_index, assigned_ms) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
  insert.Bind(1, gameId).Bind(2, experimentId).Bind(3, playerId).Bind(4, group).Bind(5, nowMs);
  insert.Run();
  // Read back inside the same transaction, so no other writer can come between the insert and the
  // read.
  auto kept = ReadAssignment(_db.get(), gameId, experimentId, playerId);
  transaction.Commit();
  return kept ? kept->group : group;
}

// A later report overwrites an earlier one. If the player has no assignment, no row matches and
// the call ends without an error, unlike StopExperiment.
void SqliteStore::SetAssignmentReport(std::int64_t gameId, std::int64_t experimentId,
                                      std::int64_t playerId, bool matched) {
  std::lock_guard lock(_mutex);
  SqliteStatement update(*_cache,
                         "UPDATE experiment_assignments SET report_matched = ? WHERE game_id = ? "
                         "AND experiment_id = ? AND player_id = ?");
  update.Bind(1, std::int64_t{matched ? 1 : 0})
      .Bind(2, gameId)
      .Bind(3, experimentId)
      .Bind(4, playerId)
      .Run();
}

std::vector<ExperimentAssignment> SqliteStore::Assignments(std::int64_t gameId,
                                                           std::int64_t experimentId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache,
                       "SELECT player_id, group_index, assigned_ms, report_matched FROM "
                       "experiment_assignments WHERE game_id = ? AND experiment_id = ? "
                       "ORDER BY player_id");
  find.Bind(1, gameId).Bind(2, experimentId);
  std::vector<ExperimentAssignment> assignments;
  while (find.Step()) {
    // player_id comes first in this query, so each index is one higher than in ReadAssignment. The
    // rule for report_matched is the same in both and has to be changed in both.
    ExperimentAssignment assignment{find.Int64(0), find.Int64(1), find.Int64(2), std::nullopt};
    if (auto matched = find.OptionalInt64(3)) assignment.reportMatched = *matched != 0;
    assignments.push_back(assignment);
  }
  return assignments;
}

}  // namespace makiru::tracker
