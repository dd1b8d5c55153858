// The server-side experiments in the PostgreSQL store: the experiments of each game with their
// groups, the store's assignment key, and each player's group as first assigned.

#include "tracker/PgStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// Keeps experiments, the key for assigning groups, and the group each player was given. Starting
// and stopping take the game's row first, check or change the experiment, and then write a
// settings version, so the history shows each change. A null stopped time marks an experiment as
// running, and the start checks allow one such experiment per game. The key and the assignments
// follow another pattern: insert if absent, then read back, so callers get the value that was kept
// and not the one they offered.
constexpr const char* kExperimentColumns =
    "SELECT game_id, id, groups, new_players_only, started_ms, stopped_ms FROM experiments ";

// Reads the columns in the order of kExperimentColumns, so the two must change together. An empty
// stoppedMs means the experiment still runs.
Experiment ReadExperiment(const PgResult& rows, int row) {
  Experiment experiment;
  experiment.gameId = rows.Int64(row, 0);
  experiment.id = rows.Int64(row, 1);
  experiment.groups = GroupsFrom(rows.Text(row, 2));
  experiment.newPlayersOnly = rows.Int64(row, 3) != 0;
  experiment.startedMs = rows.Int64(row, 4);
  experiment.stoppedMs = rows.OptionalInt64(row, 5);
  return experiment;
}

ExperimentAssignment ReadAssignment(const PgResult& rows, int row) {
  ExperimentAssignment assignment{rows.Int64(row, 0), rows.Int64(row, 1), rows.Int64(row, 2),
                                  std::nullopt};
  // Three states are kept apart: no report yet stays empty, while a stored 0 or 1 becomes false or
  // true.
  if (auto matched = rows.OptionalInt64(row, 3)) assignment.reportMatched = *matched != 0;
  return assignment;
}

constexpr const char* kAssignmentQuery =
    "SELECT player_id, group_index, assigned_ms, report_matched FROM experiment_assignments "
    "WHERE game_id = $1 AND experiment_id = $2";

}  // namespace

// Every check comes after the row lock, so what it finds still holds at the insert. A failed check
// throws before anything is written.
void PgStore::StartExperiment(const Experiment& experiment, const std::string& changedBy) {
  Run([&](PgConnection& db) {
    const std::string game = "game " + std::to_string(experiment.gameId);
    // The game's row, held until the end, makes two starts of the same game take turns.
    if (db.Exec("SELECT 1 FROM games WHERE id = $1 FOR NO KEY UPDATE", {experiment.gameId})
            .Rows() == 0) {
      throw StoreError("there is no " + game);
    }
    // Stopped experiments count here too, so an old id can't be taken again and mix its
    // assignments with those of a new experiment.
    if (db.Exec("SELECT 1 FROM experiments WHERE game_id = $1 AND id = $2",
                {experiment.gameId, experiment.id})
            .Rows() == 1) {
      throw StoreError(game + " has an experiment " + std::to_string(experiment.id) +
                       " already (an experiment's id is used once)");
    }
    PgResult running =
        db.Exec("SELECT id FROM experiments WHERE game_id = $1 AND stopped_ms IS NULL",
                {experiment.gameId});
    if (running.Rows() > 0) {
      throw StoreError("experiment " + std::to_string(running.Int64(0, 0)) + " of " + game +
                       " is running: stop it first");
    }
    db.Exec(
        "INSERT INTO experiments (game_id, id, groups, new_players_only, started_ms) VALUES "
        "($1, $2, $3, $4, $5)",
        {experiment.gameId, experiment.id, GroupsText(experiment.groups),
         experiment.newPlayersOnly ? 1 : 0, experiment.startedMs});
    // Runs after the insert so that the version's own query finds the new experiment, and uses the
    // start time as the time of the change.
    AddSettingsVersion(db, experiment.gameId, changedBy, experiment.startedMs);
  });
}

void PgStore::StopExperiment(std::int64_t gameId, std::int64_t experimentId, std::int64_t nowMs,
                             const std::string& changedBy) {
  Run([&](PgConnection& db) {
    LockGame(db, gameId);
    // The null check keeps the first stop time: a second stop matches no row and ends in the error
    // below, as does an unknown id.
    PgResult stopped = db.Exec(
        "UPDATE experiments SET stopped_ms = $1 WHERE game_id = $2 AND id = $3 AND "
        "stopped_ms IS NULL",
        {nowMs, gameId, experimentId});
    if (stopped.Affected() == 0) {
      throw StoreError("experiment " + std::to_string(experimentId) + " of game " +
                       std::to_string(gameId) + " is not running");
    }
    // By now the experiment has its stop time, so the new version is recorded without a running
    // experiment.
    AddSettingsVersion(db, gameId, changedBy, nowMs);
  });
}

// Oldest start first, with the id settling equal start times, so the order is stable.
std::vector<Experiment> PgStore::Experiments(std::int64_t gameId) {
  std::vector<Experiment> experiments;
  Read([&](PgConnection& db) {
    PgResult rows = db.Exec(
        std::string(kExperimentColumns) + "WHERE game_id = $1 ORDER BY started_ms, id", {gameId});
    for (int row = 0; row < rows.Rows(); ++row) experiments.push_back(ReadExperiment(rows, row));
  });
  return experiments;
}

std::optional<Experiment> PgStore::RunningExperiment(std::int64_t gameId) {
  std::optional<Experiment> experiment;
  Read([&](PgConnection& db) {
    PgResult rows = db.Exec(
        std::string(kExperimentColumns) + "WHERE game_id = $1 AND stopped_ms IS NULL", {gameId});
    if (rows.Rows() > 0) experiment = ReadExperiment(rows, 0);
  });
  return experiment;
}

// Makes the key on first use and returns the stored one from then on, decoded from hex to bytes.
std::string PgStore::ExperimentKey() {
  std::string key;
  Read([&](PgConnection& db) {
    const std::string kFind = "SELECT key_hex FROM experiment_key WHERE id = 1";
    PgResult found = db.Exec(kFind);
    if (found.Rows() == 0) {
      // Two processes may both get here: the first insert wins, and both read what it kept.
      db.Exec("INSERT INTO experiment_key (id, key_hex) VALUES (1, $1) ON CONFLICT DO NOTHING",
              {NewExperimentKeyHex()});
      found = db.Exec(kFind);
      if (found.Rows() == 0) throw StoreError("the experiment key was not kept");
    }
    key = ExperimentKeyFromHex(found.Text(0, 0));
  });
  return key;
}

// Sets the key only if none is stored yet. The result is the key in force, which may differ from
// the bytes passed in, so callers should compare or use the returned one. Replacing a key already
// used would break its link with the groups assigned under it.
std::string PgStore::SetExperimentKey(const std::string& bytes) {
  const std::string hex = ExperimentKeyHex(bytes);
  std::string key;
  Read([&](PgConnection& db) {
    db.Exec("INSERT INTO experiment_key (id, key_hex) VALUES (1, $1) ON CONFLICT DO NOTHING",
            {hex});
    PgResult kept = db.Exec("SELECT key_hex FROM experiment_key WHERE id = 1");
    if (kept.Rows() == 0) throw StoreError("the experiment key was not kept");
    key = ExperimentKeyFromHex(kept.Text(0, 0));
  });
  return key;
}

// The game is part of the condition, so a player id belonging to another game gives an empty
// result.
std::optional<std::int64_t> PgStore::PlayerCreatedMs(std::int64_t gameId, std::int64_t playerId) {
  std::optional<std::int64_t> created;
  Read([&](PgConnection& db) {
    PgResult row = db.Exec("SELECT created_ms FROM players WHERE id = $1 AND game_id = $2",
                           {playerId, gameId});
    if (row.Rows() == 1) created = row.Int64(0, 0);
  });
  return created;
}

std::optional<ExperimentAssignment> PgStore::FindAssignment(std::int64_t gameId,
                                                            std::int64_t experimentId,
                                                            std::int64_t playerId) {
  std::optional<ExperimentAssignment> assignment;
  Read([&](PgConnection& db) {
    PgResult rows = db.Exec(std::string(kAssignmentQuery) + " AND player_id = $3",
                            {gameId, experimentId, playerId});
    if (rows.Rows() == 1) assignment = ReadAssignment(rows, 0);
  });
  return assignment;
}

// The first group given to a player stays: if group 1 is stored and the call offers 2, the result
// is 1 and the row is unchanged. The caller must use the returned group, not its own.
std::int64_t PgStore::AddAssignment(std::int64_t gameId, std::int64_t experimentId,
                                    std::int64_t playerId, std::int64_t group, std::int64_t nowMs) {
  std::int64_t kept = group;
  Read([&](PgConnection& db) {
    // The insert that loses waits for the one that wins, then reads the group it kept.
    db.Exec(
        "INSERT INTO experiment_assignments (game_id, experiment_id, player_id, group_index, "
        "assigned_ms) VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
        {gameId, experimentId, playerId, group, nowMs});
    PgResult rows = db.Exec(std::string(kAssignmentQuery) + " AND player_id = $3",
                            {gameId, experimentId, playerId});
    if (rows.Rows() == 1) kept = rows.Int64(0, 1);
  });
  return kept;
}

// A later report overwrites an earlier one. Without an assignment no row matches and nothing is
// stored.
void PgStore::SetAssignmentReport(std::int64_t gameId, std::int64_t experimentId,
                                  std::int64_t playerId, bool matched) {
  Read([&](PgConnection& db) {
    db.Exec(
        "UPDATE experiment_assignments SET report_matched = $1 WHERE game_id = $2 AND "
        "experiment_id = $3 AND player_id = $4",
        {matched ? 1 : 0, gameId, experimentId, playerId});
  });
}

std::vector<ExperimentAssignment> PgStore::Assignments(std::int64_t gameId,
                                                       std::int64_t experimentId) {
  std::vector<ExperimentAssignment> assignments;
  Read([&](PgConnection& db) {
    // Ordered by player, so repeated reads of the same rows give the same list.
    PgResult rows =
        db.Exec(std::string(kAssignmentQuery) + " ORDER BY player_id", {gameId, experimentId});
    for (int row = 0; row < rows.Rows(); ++row) assignments.push_back(ReadAssignment(rows, row));
  });
  return assignments;
}

}  // namespace makiru::tracker
