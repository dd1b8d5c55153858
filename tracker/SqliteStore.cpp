#include "tracker/SqliteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tracker/SqliteStatement.h"
#include "tracker/StoreMigrations.h"

namespace makiru::tracker {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  secret_salt TEXT NOT NULL,
  secret_digest TEXT NOT NULL,
  game_settings TEXT NOT NULL DEFAULT '{}',
  remote_settings TEXT,
  ab_test_id INTEGER,
  ab_test_group INTEGER
);
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_id TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  last_seen_ms INTEGER NOT NULL,
  platform INTEGER NOT NULL,
  device_model TEXT NOT NULL,
  device_os TEXT NOT NULL,
  language TEXT NOT NULL,
  client_version TEXT NOT NULL,
  user_age INTEGER NOT NULL,
  advertiser_id TEXT,
  duplicates_ignored INTEGER NOT NULL DEFAULT 0,
  UNIQUE (game_id, device_id)
);
CREATE TABLE IF NOT EXISTS quality_levels (
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_model TEXT NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY (game_id, device_model)
);
CREATE TABLE IF NOT EXISTS progress_uploads (
  player_id INTEGER NOT NULL REFERENCES players(id),
  upload_id TEXT NOT NULL,
  PRIMARY KEY (player_id, upload_id)
);
CREATE TABLE IF NOT EXISTS progress_totals (
  player_id INTEGER NOT NULL REFERENCES players(id),
  step_name TEXT NOT NULL,
  status INTEGER NOT NULL,
  step_count INTEGER NOT NULL,
  step_duration INTEGER NOT NULL,
  PRIMARY KEY (player_id, step_name, status)
);
CREATE TABLE IF NOT EXISTS session_records (
  player_id INTEGER NOT NULL REFERENCES players(id),
  record_key TEXT NOT NULL,
  duration INTEGER NOT NULL,
  impressions TEXT NOT NULL,
  watch_count INTEGER NOT NULL,
  copies INTEGER NOT NULL,
  PRIMARY KEY (player_id, record_key, duration, impressions)
);
CREATE TABLE IF NOT EXISTS session_confirmations (
  game_id INTEGER NOT NULL REFERENCES games(id),
  record_key TEXT NOT NULL,
  player_id INTEGER,
  PRIMARY KEY (game_id, record_key)
);
CREATE TABLE IF NOT EXISTS legacy_sessions (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  duration INTEGER NOT NULL,
  rewarded INTEGER NOT NULL,
  interstitial INTEGER NOT NULL,
  banner INTEGER NOT NULL,
  est_banner INTEGER NOT NULL,
  est_interstitial INTEGER NOT NULL,
  est_rewarded INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS account_facts (
  player_id INTEGER NOT NULL REFERENCES players(id),
  fact TEXT NOT NULL,
  value TEXT NOT NULL,
  reports INTEGER NOT NULL,
  PRIMARY KEY (player_id, fact)
);
CREATE TABLE IF NOT EXISTS performance_reports (
  id INTEGER PRIMARY KEY,
  game_id INTEGER NOT NULL REFERENCES games(id),
  player_id INTEGER REFERENCES players(id),
  device_model TEXT NOT NULL,
  device_os TEXT NOT NULL,
  quality_setting INTEGER NOT NULL,
  initial_fps INTEGER NOT NULL,
  final_fps INTEGER NOT NULL,
  received_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS campaign_installs (
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_id TEXT NOT NULL,
  media_source TEXT NOT NULL,
  campaign TEXT,
  ad_group TEXT,
  creative TEXT,
  PRIMARY KEY (game_id, device_id)
);
CREATE TABLE IF NOT EXISTS conversion_data_asked (
  game_id INTEGER NOT NULL,
  device_id TEXT NOT NULL,
  PRIMARY KEY (game_id, device_id)
);
CREATE TABLE IF NOT EXISTS activity_days (
  player_id INTEGER NOT NULL REFERENCES players(id),
  day INTEGER NOT NULL,
  sessions INTEGER NOT NULL DEFAULT 0,
  seconds INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, day)
);
CREATE TABLE IF NOT EXISTS settings_versions (
  game_id INTEGER NOT NULL REFERENCES games(id),
  version INTEGER NOT NULL,
  changed_by TEXT NOT NULL,
  changed_ms INTEGER NOT NULL,
  game_settings TEXT NOT NULL,
  remote_settings TEXT,
  PRIMARY KEY (game_id, version)
);
CREATE TABLE IF NOT EXISTS fault (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  mode TEXT NOT NULL,
  endpoint TEXT,
  remaining INTEGER
);
)sql";

// Table and column names are this file's constants, never outside input.
void AddMissingColumn(sqlite3* db, const std::string& table, const std::string& column,
                      const std::string& definition) {
  SqliteStatement find(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
  if (find.Bind(1, table).Bind(2, column).Step()) return;
  std::string sql = "ALTER TABLE " + table + " ADD COLUMN " + column + " " + definition;
  SqliteExecute(db, sql.c_str());
}

// The sessions and play seconds of each player's day, kept as the reports arrive, so that the
// console reads a day's figures without summing the records. A store from before them has them
// summed once, here.
void AddActivitySums(sqlite3* db) {
  SqliteStatement find(db,
                       "SELECT 1 FROM pragma_table_info('activity_days') WHERE name = 'sessions'");
  if (find.Step()) return;
  SqliteExecute(db,
                "ALTER TABLE activity_days ADD COLUMN sessions INTEGER NOT NULL DEFAULT 0;"
                "ALTER TABLE activity_days ADD COLUMN seconds INTEGER NOT NULL DEFAULT 0;"
                "UPDATE activity_days SET "
                "sessions = (SELECT coalesce(sum(s.copies), 0) FROM session_records s WHERE "
                " s.player_id = activity_days.player_id AND s.received_day = activity_days.day) + "
                " (SELECT count(*) FROM legacy_sessions l WHERE "
                " l.player_id = activity_days.player_id AND l.received_day = activity_days.day), "
                "seconds = (SELECT coalesce(sum(s.duration * s.copies), 0) FROM session_records s "
                " WHERE s.player_id = activity_days.player_id AND "
                " s.received_day = activity_days.day) + "
                " (SELECT coalesce(sum(l.duration), 0) FROM legacy_sessions l WHERE "
                " l.player_id = activity_days.player_id AND l.received_day = activity_days.day);");
}

// The client of each player's day, kept as the day is first marked. A store from before has
// every day of a player put down to the player's latest client, the best it knows.
void AddActivityClients(sqlite3* db) {
  SqliteStatement find(
      db, "SELECT 1 FROM pragma_table_info('activity_days') WHERE name = 'client_version'");
  if (find.Step()) return;
  SqliteExecute(db,
                "ALTER TABLE activity_days ADD COLUMN client_version TEXT NOT NULL DEFAULT '';"
                "ALTER TABLE activity_days ADD COLUMN platform INTEGER NOT NULL DEFAULT 0;"
                "UPDATE activity_days SET (client_version, platform) = (SELECT p.client_version, "
                " p.platform FROM players p WHERE p.id = activity_days.player_id);");
}

// Turning a new file to write-ahead logging needs the file to itself, and SQLite does not wait
// for that (the busy time-out does not apply): a second process opening the same new store at
// the same moment would fail at once with "database is locked". It is tried again for as long as
// the busy time-out.
void UseWriteAheadLog(sqlite3* db) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  SqliteExecute(db, "PRAGMA journal_mode=WAL");
}

bool HasColumn(sqlite3* db, const char* table, const char* column) {
  SqliteStatement find(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
  return find.Bind(1, table).Bind(2, column).Step();
}

// Reading a game's days by looking up each day's player in a list of the game's players took
// twice as long as the read itself: the days keep their game. The progress days are made again
// with the game first in their key, so that a game's range of days is one run of the table.
void AddDayGames(sqlite3* db) {
  if (!HasColumn(db, "activity_days", "game_id")) {
    SqliteExecute(db,
                  "ALTER TABLE activity_days ADD COLUMN game_id INTEGER NOT NULL DEFAULT 0;"
                  "UPDATE activity_days SET game_id = (SELECT p.game_id FROM players p WHERE "
                  " p.id = activity_days.player_id);");
  }
  if (!HasColumn(db, "progress_days", "game_id")) {
    SqliteExecute(db, R"(CREATE TABLE progress_days_of_games (
  game_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  step_name TEXT NOT NULL,
  status INTEGER NOT NULL,
  step_count INTEGER NOT NULL,
  step_duration INTEGER NOT NULL,
  PRIMARY KEY (game_id, day, player_id, step_name, status)
) WITHOUT ROWID;
INSERT INTO progress_days_of_games SELECT p.game_id, d.day, d.player_id, d.step_name, d.status,
  d.step_count, d.step_duration FROM progress_days d JOIN players p ON p.id = d.player_id;
DROP TABLE progress_days;
ALTER TABLE progress_days_of_games RENAME TO progress_days;)");
  }
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The device and inode of the file at the path, if there is one.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FileAt(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>(status.st_dev, status.st_ino);
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, PlayerIdSource newPlayerId)
    : _newPlayerId(std::move(newPlayerId)) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  _db.reset(db);
  _cache = std::make_unique<SqliteStatementCache>(db);
  if (code != SQLITE_OK) {
    throw StoreError("cannot open " + path + ": " +
                     (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
  }
  sqlite3_busy_timeout(db, 10000);
  auto notOurs = [&path](const StoreError& error) {
    return StoreError(path + " is not a tracker database: " + error.what());
  };
  std::int64_t version = 0;
  try {
    version = SchemaVersion(db);
  } catch (const StoreError& error) {
    throw notOurs(error);
  }
  if (version > kStoreSchemaVersion) throw StoreError(NewerStoreMessage(path, version));
  try {
    // The console's figures read much of the store: through a memory map SQLite reads the pages
    // in place instead of copying each one out of the system's cache (most of a figure's time).
    UseWriteAheadLog(db);
    SqliteExecute(db, "PRAGMA foreign_keys=ON; PRAGMA mmap_size=4294967296;");
    if (version < kStoreSchemaVersion) Migrate(db);
  } catch (const StoreError& error) {
    throw notOurs(error);
  }
  _path = path;
  _file = FileAt(path);
  if (_file) _log.fd = open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
}

SqliteStore::Descriptor::~Descriptor() {
  if (fd >= 0) close(fd);
}

std::int64_t SqliteStore::SchemaVersion(sqlite3* db) {
  SqliteStatement table(db,
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                        "name = 'schema_migrations'");
  if (!table.Step()) return 0;
  SqliteStatement version(db, "SELECT coalesce(max(version), 0) FROM schema_migrations");
  version.Step();
  return version.Int64(0);
}

void SqliteStore::Migrate(sqlite3* db) {
  // Each migration is a function of its number. The first one is the schema of the stores
  // from before the numbers: each of its steps looks for what it makes, so a store of any
  // earlier program is brought up to it without loss.
  const std::vector<std::pair<std::int64_t, std::function<void()>>> migrations = {
      {1,
       [db] {
         SqliteExecute(db, kSchema);
         // Stores made by earlier programs get the columns added since.
         AddMissingColumn(db, "players", "duplicates_ignored", "INTEGER NOT NULL DEFAULT 0");
         AddMissingColumn(db, "fault", "endpoint", "TEXT");
         AddMissingColumn(db, "fault", "remaining", "INTEGER");
         AddMissingColumn(db, "session_records", "received_day", "INTEGER");
         AddMissingColumn(db, "legacy_sessions", "received_day", "INTEGER");
         AddMissingColumn(db, "settings_versions", "quality_levels", "TEXT NOT NULL DEFAULT '{}'");
         AddActivitySums(db);
         // The records by day were read only to sum the days, which now keep their sums: the
         // indexes go, and with them their cost on every upload.
         SqliteExecute(
             db,
             "DROP INDEX IF EXISTS session_records_by_day;"
             "DROP INDEX IF EXISTS legacy_sessions_by_day;"
             "CREATE INDEX IF NOT EXISTS players_by_game ON players (game_id, created_ms);");
         CreateConsoleTables(db);
         CreateExperimentTables(db);
       }},
      // The experiment each settings version left running (a store of a program between the
      // first migration and this one may have it already).
      {2, [db] { AddMissingColumn(db, "settings_versions", "experiment", "TEXT"); }},
      // The client each player's day ran, and the progress kept by the day it was received.
      {3,
       [db] {
         AddActivityClients(db);
         SqliteExecute(db, R"(CREATE TABLE IF NOT EXISTS progress_days (
  day INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  step_name TEXT NOT NULL,
  status INTEGER NOT NULL,
  step_count INTEGER NOT NULL,
  step_duration INTEGER NOT NULL,
  PRIMARY KEY (day, player_id, step_name, status)
) WITHOUT ROWID;)");
       }},
      // The game of each player's day and of each day's progress, so that a game's days are
      // read without looking up each day's player.
      {4, [db] { AddDayGames(db); }},
  };
  static_assert(kStoreSchemaVersion == 4, "each version has its migration above");
  // The write lock, taken at once, makes a second process opening the store wait here and
  // then find the migrations done.
  SqliteTransaction transaction(db);
  SqliteExecute(db,
                "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                "applied_ms INTEGER NOT NULL)");
  std::int64_t version = SchemaVersion(db);
  for (const auto& [number, apply] : migrations) {
    if (number <= version) continue;
    apply();
    SqliteStatement done(db, "INSERT INTO schema_migrations (version, applied_ms) VALUES (?, ?)");
    done.Bind(1, number).Bind(2, NowMs()).Run();
  }
  transaction.Commit();
}

void SqliteStore::InOneTransaction(const std::function<void()>& calls) {
  {
    std::lock_guard lock(_mutex);
    SqliteExecute(_db.get(), "BEGIN IMMEDIATE");
  }
  try {
    calls();
  } catch (...) {
    std::lock_guard lock(_mutex);
    sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  std::lock_guard lock(_mutex);
  SqliteExecute(_db.get(), "COMMIT");
}

void SqliteStore::Ping() {
  std::lock_guard lock(_mutex);
  SqliteStatement ask(*_cache, "SELECT count(*) FROM sqlite_schema");
  ask.Step();
  // A file removed or replaced under the server still answers through its open handle, but
  // what is written to it is lost at the next start.
  if (_file && FileAt(_path) != _file) throw StoreError(_path + " is no longer the store's file");
}

void SqliteStore::InSharedCommit(const std::function<void()>& calls) {
  _commits.Run(calls);
}

void SqliteStore::SubmitSharedCommit(std::function<void()> calls,
                                     std::function<void(std::exception_ptr)> done) {
  _commits.Submit(std::move(calls), std::move(done));
}

bool SqliteStore::QueueSharedCommit(std::function<void()>& calls,
                                    std::function<void(std::exception_ptr)>& done) {
  return _commits.Join(calls, done);
}

void SqliteStore::Begin() {
  _groupLock.lock();
  SqliteExecute(_db.get(),
                _log.fd >= 0 ? "PRAGMA synchronous=NORMAL; BEGIN IMMEDIATE" : "BEGIN IMMEDIATE");
}

void SqliteStore::Savepoint() {
  SqliteExecute(_db.get(), "SAVEPOINT request");
}

void SqliteStore::ReleaseSavepoint() {
  SqliteExecute(_db.get(), "RELEASE request");
}

void SqliteStore::RollBackSavepoint() {
  SqliteExecute(_db.get(), "ROLLBACK TO request; RELEASE request");
  // Some failures (a full disk, an I/O error) end the whole transaction by themselves: the
  // calls before this one are gone too, and must not be told they were kept.
  if (sqlite3_get_autocommit(_db.get()) != 0) throw StoreError("the transaction was rolled back");
}

void SqliteStore::Commit() {
  SqliteExecute(_db.get(), "COMMIT");
  SqliteExecute(_db.get(), "PRAGMA synchronous=FULL");
  _groupLock.unlock();
}

// The log's pages, the commit's included, reach the disk; a checkpoint has synced the log
// before it copied any of it into the database, and the database after, so what a commit
// wrote is on disk in the one or the other.
void SqliteStore::Sync() {
  if (_log.fd >= 0 && fdatasync(_log.fd) != 0) {
    throw StoreError(std::string("cannot sync the write-ahead log: ") + std::strerror(errno));
  }
}

void SqliteStore::RollBack() noexcept {
  if (!_groupLock.owns_lock()) return;
  if (sqlite3_get_autocommit(_db.get()) == 0) {
    sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(_db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  _groupLock.unlock();
}

void SqliteStore::AddGame(std::int64_t id, const SecretDigest& secret) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement exists(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (exists.Bind(1, id).Step()) throw StoreError("game " + std::to_string(id) + " exists");
  SqliteStatement insert(*_cache,
                         "INSERT INTO games (id, secret_salt, secret_digest) VALUES (?, ?, ?)");
  insert.Bind(1, id).Bind(2, secret.salt).Bind(3, secret.digest).Run();
  transaction.Commit();
}

std::optional<Game> SqliteStore::FindGame(std::int64_t id) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache,
                       "SELECT secret_salt, secret_digest, game_settings, remote_settings, "
                       "ab_test_id, ab_test_group FROM games WHERE id = ?");
  if (!find.Bind(1, id).Step()) return std::nullopt;
  Game game;
  game.id = id;
  game.secret = {find.Text(0), find.Text(1)};
  game.gameSettings = find.Text(2);
  game.remoteSettings = find.OptionalText(3);
  if (!find.IsNull(4)) game.abTest = AbTest{find.Int64(4), find.Int64(5)};
  return game;
}

void SqliteStore::ChangeGame(std::int64_t id, const GameChange& change) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement exists(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (!exists.Bind(1, id).Step()) throw StoreError("there is no game " + std::to_string(id));
  if (change.gameSettings) {
    SqliteStatement update(*_cache, "UPDATE games SET game_settings = ? WHERE id = ?");
    update.Bind(1, *change.gameSettings).Bind(2, id).Run();
  }
  if (change.remoteSettings) {
    SqliteStatement update(*_cache, "UPDATE games SET remote_settings = ? WHERE id = ?");
    update.BindOrNull(1, *change.remoteSettings).Bind(2, id).Run();
  }
  if (change.abTest) {
    SqliteStatement update(*_cache,
                           "UPDATE games SET ab_test_id = ?, ab_test_group = ? WHERE id = ?");
    std::optional<std::int64_t> testId, group;
    if (*change.abTest) {
      testId = (*change.abTest)->id;
      group = (*change.abTest)->group;
    }
    update.BindOrNull(1, testId).BindOrNull(2, group).Bind(3, id).Run();
  }
  if (change.gameSettings || change.remoteSettings) {
    AddSettingsVersion(_db.get(), id, change.changedBy, change.changedMs);
  }
  transaction.Commit();
}

std::int64_t SqliteStore::FindOrCreatePlayer(std::int64_t gameId, const DeviceFacts& facts,
                                             std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement find(*_cache, "SELECT id FROM players WHERE game_id = ? AND device_id = ?");
  std::optional<std::int64_t> id;
  bool found = find.Bind(1, gameId).Bind(2, facts.deviceId).Step();
  if (found) {
    id = find.Int64(0);
  } else {
    // The transaction holds the write lock: an id found free here is still free at the insert.
    for (int draw = 0; draw < kPlayerIdDraws && !id; ++draw) {
      std::int64_t candidate = _newPlayerId();
      SqliteStatement taken(*_cache, "SELECT 1 FROM players WHERE id = ?");
      if (candidate > 0 && !taken.Bind(1, candidate).Step()) id = candidate;
    }
    if (!id) throw StoreError("no free player id was drawn");
  }
  // The device's latest facts win; an advertiser id, once known, is kept when a later
  // handshake has none.
  SqliteStatement write(
      *_cache,
      found ? "UPDATE players SET last_seen_ms = ?3, platform = ?4, device_model = ?5, "
              "device_os = ?6, language = ?7, client_version = ?8, user_age = ?9, "
              "advertiser_id = coalesce(?10, advertiser_id) WHERE id = ?11"
            : "INSERT INTO players (game_id, device_id, created_ms, last_seen_ms, platform, "
              "device_model, device_os, language, client_version, user_age, advertiser_id, id) "
              "VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  if (!found) write.Bind(1, gameId).Bind(2, facts.deviceId);
  write.Bind(3, nowMs)
      .Bind(4, facts.platform)
      .Bind(5, facts.deviceModel)
      .Bind(6, facts.deviceOs)
      .Bind(7, facts.language)
      .Bind(8, facts.clientVersion)
      .Bind(9, facts.userAge)
      .BindOrNull(10, facts.advertiserId)
      .Bind(11, *id)
      .Run();
  MarkActive(*id, gameId, nowMs, facts);
  transaction.Commit();
  return *id;
}

bool SqliteStore::HasPlayer(std::int64_t gameId, std::int64_t playerId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache, "SELECT 1 FROM players WHERE id = ? AND game_id = ?");
  return find.Bind(1, playerId).Bind(2, gameId).Step();
}

std::optional<int> SqliteStore::QualityLevel(std::int64_t gameId, const std::string& model) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache,
                       "SELECT level FROM quality_levels WHERE game_id = ? AND device_model IN "
                       "(?, '*') ORDER BY device_model = '*' LIMIT 1");
  if (!find.Bind(1, gameId).Bind(2, model).Step()) return std::nullopt;
  return static_cast<int>(find.Int64(0));
}

void SqliteStore::SetQualityLevel(std::int64_t gameId, const std::string& model, int level,
                                  const std::string& changedBy, std::int64_t changedMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement exists(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (!exists.Bind(1, gameId).Step()) {
    throw StoreError("there is no game " + std::to_string(gameId));
  }
  SqliteStatement upsert(*_cache,
                         "INSERT INTO quality_levels (game_id, device_model, level) VALUES "
                         "(?, ?, ?) ON CONFLICT (game_id, device_model) DO UPDATE SET level = "
                         "excluded.level");
  upsert.Bind(1, gameId).Bind(2, model).Bind(3, static_cast<std::int64_t>(level)).Run();
  AddSettingsVersion(_db.get(), gameId, changedBy, changedMs);
  transaction.Commit();
}

namespace {

Fault ReadFault(SqliteStatementCache& cache) {
  SqliteStatement find(cache, "SELECT mode, endpoint, remaining FROM fault WHERE id = 1");
  if (!find.Step()) return {};
  Fault fault = Fault::Parse(find.Text(0)).value_or(Fault{});
  if (fault.mode == Fault::Mode::None) return {};
  fault.endpoint = find.OptionalText(1);
  fault.remaining = find.OptionalInt64(2);
  return fault;
}

// Overwrites the single row with id 1. A NULL endpoint means every endpoint, and a NULL remaining
// means a fault that is not counted down. The mode is stored as ToString writes it, which
// ReadFault hands to Fault::Parse.
void WriteFault(sqlite3* db, const Fault& fault) {
  SqliteStatement upsert(db,
                         "INSERT INTO fault (id, mode, endpoint, remaining) VALUES (1, ?, ?, ?) "
                         "ON CONFLICT (id) DO UPDATE SET mode = excluded.mode, "
                         "endpoint = excluded.endpoint, remaining = excluded.remaining");
  upsert.Bind(1, fault.ToString())
      .BindOrNull(2, fault.endpoint)
      .BindOrNull(3, fault.remaining)
      .Run();
}

bool AppliesTo(const Fault& fault, std::string_view endpoint) {
  return fault.mode != Fault::Mode::None && (!fault.endpoint || *fault.endpoint == endpoint);
}

}  // namespace

Fault SqliteStore::CurrentFault() {
  std::lock_guard lock(_mutex);
  return ReadFault(*_cache);
}

void SqliteStore::SetFault(const Fault& fault) {
  std::lock_guard lock(_mutex);
  // Clearing writes a default Fault, so no endpoint or count from the given one is left in the
  // row.
  WriteFault(_db.get(), fault.mode == Fault::Mode::None ? Fault{} : fault);
}

Fault SqliteStore::TakeFault(std::string_view endpoint) {
  std::lock_guard lock(_mutex);
  Fault fault = ReadFault(*_cache);
  if (!AppliesTo(fault, endpoint)) return {};
  if (!fault.remaining) return fault;
  // A counted fault: read again under the write lock, so that two servers (or two requests)
  // never both take the last one.
  SqliteTransaction transaction(_db.get());
  fault = ReadFault(*_cache);
  if (!AppliesTo(fault, endpoint)) return {};
  if (fault.remaining) {
    Fault left = fault;
    left.remaining = *fault.remaining - 1;
    WriteFault(_db.get(), *left.remaining > 0 ? left : Fault{});
  }
  transaction.Commit();
  return fault;
}

}  // namespace makiru::tracker
