// The server-side experiments in the SQLite store: the experiments of each game with their
// groups, the store's assignment key, and each player's group as first assigned.

#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "tracker/SqliteStatement.h"
#include "tracker/SqliteStore.h"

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

constexpr std::size_t kKeyBytes = 32;

std::string GroupsText(const std::vector<ExperimentGroup>& groups) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ExperimentGroup& group : groups) {
    list.push_back({{"name", group.name}, {"weight", group.weight}, {"settings", group.settings}});
  }
  return list.dump();
}

std::vector<ExperimentGroup> GroupsFrom(const std::string& text) {
  std::vector<ExperimentGroup> groups;
  try {
    for (const auto& item : nlohmann::json::parse(text)) {
      groups.push_back({item.at("name").get<std::string>(), item.at("weight").get<double>(),
                        item.at("settings").get<std::string>()});
    }
  } catch (const nlohmann::json::exception& error) {
    throw StoreError(std::string("an experiment's groups are damaged: ") + error.what());
  }
  return groups;
}

constexpr const char* kExperimentColumns =
    "SELECT game_id, id, groups, new_players_only, started_ms, stopped_ms FROM experiments ";

Experiment ReadExperiment(const SqliteStatement& row) {
  Experiment experiment;
  experiment.gameId = row.Int64(0);
  experiment.id = row.Int64(1);
  experiment.groups = GroupsFrom(row.Text(2));
  experiment.newPlayersOnly = row.Int64(3) != 0;
  experiment.startedMs = row.Int64(4);
  experiment.stoppedMs = row.OptionalInt64(5);
  return experiment;
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string FromHex(const std::string& text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw StoreError("the experiment key is damaged");
  };
  if (text.size() != 2 * kKeyBytes) throw StoreError("the experiment key is damaged");
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
  }
  return bytes;
}

}  // namespace

void SqliteStore::CreateExperimentTables(sqlite3* db) {
  SqliteExecute(db, kExperimentSchema);
}

void SqliteStore::StartExperiment(const Experiment& experiment) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  const std::string game = "game " + std::to_string(experiment.gameId);
  SqliteStatement exists(_db.get(), "SELECT 1 FROM games WHERE id = ?");
  if (!exists.Bind(1, experiment.gameId).Step()) throw StoreError("there is no " + game);
  SqliteStatement same(_db.get(), "SELECT 1 FROM experiments WHERE game_id = ? AND id = ?");
  if (same.Bind(1, experiment.gameId).Bind(2, experiment.id).Step()) {
    throw StoreError(game + " has an experiment " + std::to_string(experiment.id) +
                     " already (an experiment's id is used once)");
  }
  SqliteStatement running(_db.get(),
                          "SELECT id FROM experiments WHERE game_id = ? AND stopped_ms IS NULL");
  if (running.Bind(1, experiment.gameId).Step()) {
    throw StoreError("experiment " + std::to_string(running.Int64(0)) + " of " + game +
                     " is running: stop it first");
  }
  SqliteStatement insert(_db.get(),
                         "INSERT INTO experiments (game_id, id, groups, new_players_only, "
                         "started_ms) VALUES (?, ?, ?, ?, ?)");
  insert.Bind(1, experiment.gameId)
      .Bind(2, experiment.id)
      .Bind(3, GroupsText(experiment.groups))
      .Bind(4, std::int64_t{experiment.newPlayersOnly ? 1 : 0})
      .Bind(5, experiment.startedMs)
      .Run();
  transaction.Commit();
}

void SqliteStore::StopExperiment(std::int64_t gameId, std::int64_t experimentId,
                                 std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement update(_db.get(),
                         "UPDATE experiments SET stopped_ms = ? WHERE game_id = ? AND id = ? AND "
                         "stopped_ms IS NULL");
  update.Bind(1, nowMs).Bind(2, gameId).Bind(3, experimentId).Run();
  if (sqlite3_changes(_db.get()) == 0) {
    throw StoreError("experiment " + std::to_string(experimentId) + " of game " +
                     std::to_string(gameId) + " is not running");
  }
  transaction.Commit();
}

std::vector<Experiment> SqliteStore::Experiments(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(
      _db.get(), std::string(kExperimentColumns) + "WHERE game_id = ? ORDER BY started_ms, id");
  find.Bind(1, gameId);
  std::vector<Experiment> experiments;
  while (find.Step()) experiments.push_back(ReadExperiment(find));
  return experiments;
}

std::optional<Experiment> SqliteStore::RunningExperiment(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  // Asked on every handshake.
  auto find = _statements.Use(
      _db.get(), std::string(kExperimentColumns) + "WHERE game_id = ? AND stopped_ms IS NULL");
  if (!find->Bind(1, gameId).Step()) return std::nullopt;
  return ReadExperiment(*find);
}

std::string SqliteStore::ExperimentKey() {
  std::lock_guard lock(_mutex);
  SqliteStatement find(_db.get(), "SELECT key_hex FROM experiment_key WHERE id = 1");
  if (find.Step()) return FromHex(find.Text(0));
  // Two processes may both get here: the first insert wins, and both read what it kept.
  unsigned char bytes[kKeyBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("the random source failed");
  SqliteStatement insert(_db.get(),
                         "INSERT INTO experiment_key (id, key_hex) VALUES (1, ?) "
                         "ON CONFLICT DO NOTHING");
  insert.Bind(1, Hex(bytes, sizeof bytes)).Run();
  SqliteStatement kept(_db.get(), "SELECT key_hex FROM experiment_key WHERE id = 1");
  if (!kept.Step()) throw StoreError("the experiment key was not kept");
  return FromHex(kept.Text(0));
}

std::optional<std::int64_t> SqliteStore::PlayerCreatedMs(std::int64_t gameId,
                                                         std::int64_t playerId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(_db.get(), "SELECT created_ms FROM players WHERE id = ? AND game_id = ?");
  if (!find.Bind(1, playerId).Bind(2, gameId).Step()) return std::nullopt;
  return find.Int64(0);
}

namespace {

std::optional<ExperimentAssignment> ReadAssignment(sqlite3* db, std::int64_t gameId,
                                                   std::int64_t experimentId,
                                                   std::int64_t playerId) {
  SqliteStatement find(db,
                       "SELECT group_index, assigned_ms, report_matched FROM "
                       "experiment_assignments WHERE game_id = ? AND experiment_id = ? AND "
                       "player_id = ?");
  if (!find.Bind(1, gameId).Bind(2, experimentId).Bind(3, playerId).Step()) return std::nullopt;
  ExperimentAssignment assignment{playerId, find.Int64(0), find.Int64(1), std::nullopt};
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

std::int64_t SqliteStore::AddAssignment(std::int64_t gameId, std::int64_t experimentId,
                                        std::int64_t playerId, std::int64_t group,
                                        std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement insert(_db.get(),
                         "INSERT INTO experiment_assignments (game_id, experiment_id, player_id, "
                         "group_index, assigned_ms) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
  insert.Bind(1, gameId).Bind(2, experimentId).Bind(3, playerId).Bind(4, group).Bind(5, nowMs);
  insert.Run();
  auto kept = ReadAssignment(_db.get(), gameId, experimentId, playerId);
  transaction.Commit();
  return kept ? kept->group : group;
}

void SqliteStore::SetAssignmentReport(std::int64_t gameId, std::int64_t experimentId,
                                      std::int64_t playerId, bool matched) {
  std::lock_guard lock(_mutex);
  SqliteStatement update(_db.get(),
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
  SqliteStatement find(_db.get(),
                       "SELECT player_id, group_index, assigned_ms, report_matched FROM "
                       "experiment_assignments WHERE game_id = ? AND experiment_id = ? "
                       "ORDER BY player_id");
  find.Bind(1, gameId).Bind(2, experimentId);
  std::vector<ExperimentAssignment> assignments;
  while (find.Step()) {
    ExperimentAssignment assignment{find.Int64(0), find.Int64(1), find.Int64(2), std::nullopt};
    if (auto matched = find.OptionalInt64(3)) assignment.reportMatched = *matched != 0;
    assignments.push_back(assignment);
  }
  return assignments;
}

}  // namespace makiru::tracker
