/*
 * Runs the store's calls on a bounded pool of PostgreSQL connections. A public call hands a body
 * to Run or Read, which takes a connection, executes the body and gives the connection back on
 * success and failure alike. InOneTransaction instead pins one connection to the calling thread,
 * and Run looks there first, so calls nested in it join its transaction. One mutex guards the
 * pool's state and the pins, but is not held while statements run. Methods that change a game's
 * settings lock the game's row first, so that they take turns.
 */
#include "tracker/PgStore.h"

#include <algorithm>

#include "tracker/PgStoreSchema.h"

namespace makiru::tracker {
namespace {

// Runs of a transaction that met a deadlock before the call gives up with the error.
constexpr int kTransactionAttempts = 5;
// Run also comes here when it began no transaction; PostgreSQL answers such a ROLLBACK with a
// warning, not an error.
void RollBackQuietly(PgConnection& db, const char* sql) {
  if (db.Broken()) return;
  try {
    db.ExecScript(sql);
  } catch (const StoreError&) {
    // The error that made us roll back is the one the caller hears of.
  }
}

}  // namespace

// _most is still 1 here, which is enough for the connection that migrates and asks for the limit.
// A server limit of 100 gives 25, one of 400 is cut from 100 to 32, and one of 3 is raised from 0
// to 1.
PgStore::PgStore(std::string url, PlayerIdSource newPlayerId)
    : _url(std::move(url)), _newPlayerId(std::move(newPlayerId)) {
  auto db = TakeConnection();
  MigratePgStore(*db, _url);
  std::int64_t serverMost =
      db->Exec("SELECT current_setting('max_connections')::bigint").Int64(0, 0);
  _most = static_cast<int>(std::clamp<std::int64_t>(serverMost / 4, 1, kMostPgConnections));
  GiveBack(std::move(db));
}

std::unique_ptr<PgConnection> PgStore::TakeConnection() {
  {
    std::unique_lock lock(_mutex);
    _connectionFree.wait(lock, [this] { return !_idle.empty() || _taken < _most; });
    // Counted before there is a connection, which reserves the place while one is opened outside
    // the lock. A new one is opened only once _idle is empty, so idle and taken connections
    // together stay within _most.
    ++_taken;
    while (!_idle.empty()) {
      auto db = std::move(_idle.back());
      _idle.pop_back();
      // A connection found closed is destroyed at the end of this turn, and the next idle one is
      // tried.
      if (db->StillOpen()) return db;
    }
  }
  // Opened outside the lock: a connection takes a round trip or more, and others may give
  // theirs back meanwhile.
  try {
    return std::make_unique<PgConnection>(_url);
  } catch (...) {
    // Without this the reserved place would be lost for good, and after enough failed attempts
    // every caller would wait forever.
    std::lock_guard lock(_mutex);
    --_taken;
    _connectionFree.notify_one();
    throw;
  }
}

void PgStore::GiveBack(std::unique_ptr<PgConnection> db) {
  std::lock_guard lock(_mutex);
  // The place is freed even when the connection itself is dropped below, so a waiting call can
  // open a new one.
  --_taken;
  _connectionFree.notify_one();
  if (db->Broken()) {
    // The server went away: the idle connections are of the same server, and as dead. The
    // next call opens a new one.
    _idle.clear();
    return;
  }
  if (db->InTransaction()) return;  // a transaction that could not be ended: closed instead
  _idle.push_back(std::move(db));
}

// The body may run up to five times, so it must overwrite the variables it captures rather than
// add to them. Without `begin` a failure is never run again, since statements before it may
// already have taken effect.
void PgStore::Run(const Body& body, const char* begin) {
  PgConnection* pinned = nullptr;
  {
    std::lock_guard lock(_mutex);
    if (auto found = _pinned.find(std::this_thread::get_id()); found != _pinned.end()) {
      // The pointer stays good after the lock is released: only this thread adds or removes its
      // own entry.
      pinned = found->second;
    }
  }
  if (pinned != nullptr) {
    // Inside the caller's transaction, which ends it: a statement that fails leaves it
    // aborted, and it then keeps nothing.
    body(*pinned);
    return;
  }
  for (int attempt = 1;; ++attempt) {
    // Taken outside the try block: when connecting fails there is nothing to roll back or give
    // back, and the error goes straight to the caller.
    auto db = TakeConnection();
    try {
      if (begin != nullptr) db->ExecScript(begin);
      body(*db);
      if (begin != nullptr) db->ExecScript("COMMIT");
      GiveBack(std::move(db));
      return;
    } catch (const PgError& error) {
      RollBackQuietly(*db, "ROLLBACK");
      // Given back before the next attempt, which takes a connection afresh and may have to wait
      // for it.
      GiveBack(std::move(db));
      if (begin == nullptr || !error.MayRetry() || attempt == kTransactionAttempts) throw;
    } catch (...) {
      RollBackQuietly(*db, "ROLLBACK");
      GiveBack(std::move(db));
      throw;
    }
  }
}

// Unlike Run, this does not repeat after a deadlock; the error reaches the caller. The calls must
// stay on this thread, since a store call from another one would get its own connection and commit
// separately.
void PgStore::InOneTransaction(const std::function<void()>& calls) {
  const auto thread = std::this_thread::get_id();
  bool nested = false;
  {
    std::lock_guard lock(_mutex);
    nested = _pinned.contains(thread);
  }
  if (nested) {
    calls();  // within the transaction already begun on this thread
    return;
  }
  auto db = TakeConnection();
  auto pin = [this, thread](PgConnection* connection) {
    std::lock_guard lock(_mutex);
    if (connection != nullptr) {
      _pinned[thread] = connection;
    } else {
      _pinned.erase(thread);
    }
  };
  try {
    db->ExecScript("BEGIN");
    pin(db.get());
    calls();
    db->ExecScript("COMMIT");
  } catch (...) {
    // The pin goes before the connection is given back. Otherwise this thread's next call could
    // use a connection that the pool has already handed to another thread.
    pin(nullptr);
    RollBackQuietly(*db, "ROLLBACK");
    GiveBack(std::move(db));
    throw;
  }
  pin(nullptr);
  GiveBack(std::move(db));
}

void PgStore::Ping() {
  Read([](PgConnection& db) { db.Exec("SELECT 1"); });
}

// Needs a transaction around it, as the lock ends with the statement otherwise. NO KEY UPDATE
// makes changes of one game wait for each other without blocking the key-share locks that foreign
// key checks take.
void PgStore::LockGame(PgConnection& db, std::int64_t gameId) {
  if (db.Exec("SELECT 1 FROM games WHERE id = $1 FOR NO KEY UPDATE", {gameId}).Rows() == 0) {
    throw StoreError("there is no game " + std::to_string(gameId));
  }
}

void PgStore::AddGame(std::int64_t id, const SecretDigest& secret) {
  // Read means no explicit transaction, not read-only: a single INSERT is atomic by itself.
  Read([&](PgConnection& db) {
    PgResult added = db.Exec(
        "INSERT INTO games (id, secret_salt, secret_digest) VALUES ($1, $2, $3) "
        "ON CONFLICT DO NOTHING",
        {id, secret.salt, secret.digest});
    if (added.Affected() == 0) throw StoreError("game " + std::to_string(id) + " exists");
  });
}

std::optional<Game> PgStore::FindGame(std::int64_t id) {
  std::optional<Game> game;
  Read([&](PgConnection& db) {
    PgResult row = db.Exec(
        "SELECT secret_salt, secret_digest, game_settings, remote_settings, ab_test_id, "
        "ab_test_group FROM games WHERE id = $1",
        {id});
    if (row.Rows() == 0) return;
    game.emplace();
    game->id = id;
    game->secret = {row.Text(0, 0), row.Text(0, 1)};
    game->gameSettings = row.Text(0, 2);
    game->remoteSettings = row.OptionalText(0, 3);
    if (!row.IsNull(0, 4)) game->abTest = AbTest{row.Int64(0, 4), row.Int64(0, 5)};
  });
  return game;
}

void PgStore::ChangeGame(std::int64_t id, const GameChange& change) {
  Run([&](PgConnection& db) {
    LockGame(db, id);
    if (change.gameSettings) {
      db.Exec("UPDATE games SET game_settings = $1 WHERE id = $2", {*change.gameSettings, id});
    }
    if (change.remoteSettings) {
      db.Exec("UPDATE games SET remote_settings = $1 WHERE id = $2", {*change.remoteSettings, id});
    }
    if (change.abTest) {
      std::optional<std::int64_t> testId, group;
      // An outer optional that is set around an empty inner one ends the test by writing NULL to
      // both columns; an unset outer one leaves them alone.
      if (*change.abTest) {
        testId = (*change.abTest)->id;
        group = (*change.abTest)->group;
      }
      db.Exec("UPDATE games SET ab_test_id = $1, ab_test_group = $2 WHERE id = $3",
              {testId, group, id});
    }
    // A change of the A/B test alone adds no version. The version is added after the updates and
    // in their transaction, so neither is kept without the other.
    if (change.gameSettings || change.remoteSettings) {
      AddSettingsVersion(db, id, change.changedBy, change.changedMs);
    }
  });
}

std::int64_t PgStore::FindOrCreatePlayer(std::int64_t gameId, const DeviceFacts& facts,
                                         std::int64_t nowMs) {
  std::int64_t id = 0;
  Run([&](PgConnection& db) {
    // A known device has its latest facts written and its id read in one statement; an
    // advertiser id, once known, is kept when a later handshake has none.
    auto update = [&] {
      PgResult known = db.Exec(
          "UPDATE players SET last_seen_ms = $3, platform = $4, device_model = $5, "
          "device_os = $6, language = $7, client_version = $8, user_age = $9, "
          "advertiser_id = coalesce($10, advertiser_id) WHERE game_id = $1 AND device_id = $2 "
          "RETURNING id",
          {gameId, facts.deviceId, nowMs, facts.platform, facts.deviceModel, facts.deviceOs,
           facts.language, facts.clientVersion, facts.userAge, facts.advertiserId});
      if (known.Rows() == 1) id = known.Int64(0, 0);
      return known.Rows() == 1;
    };
    bool found = update();
    // An insert that finds its device or its id taken changes nothing: the device's player,
    // made meanwhile by another process, is updated then; a taken id is drawn again.
    for (int draw = 0; !found && draw < kPlayerIdDraws; ++draw) {
      std::int64_t candidate = 0;
      {
        std::lock_guard lock(_mutex);
        candidate = _newPlayerId();
      }
      // A candidate that is not positive still uses up one of the draws.
      if (candidate <= 0) continue;
      PgResult made = db.Exec(
          "INSERT INTO players (game_id, device_id, created_ms, last_seen_ms, platform, "
          "device_model, device_os, language, client_version, user_age, advertiser_id, id) "
          "VALUES ($1, $2, $3, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT DO NOTHING "
          "RETURNING id",
          {gameId, facts.deviceId, nowMs, facts.platform, facts.deviceModel, facts.deviceOs,
           facts.language, facts.clientVersion, facts.userAge, facts.advertiserId, candidate});
      if (made.Rows() == 1) id = candidate;
      // No row made means that the device or the id was taken. The update tells which: it finds
      // the player in the first case, and nothing in the second, which leads to another draw.
      found = made.Rows() == 1 || update();
    }
    if (!found) throw StoreError("no free player id was drawn");
    MarkActive(db, id, nowMs, facts);
  });
  return id;
}

bool PgStore::HasPlayer(std::int64_t gameId, std::int64_t playerId) {
  bool has = false;
  Read([&](PgConnection& db) {
    has = db.Exec("SELECT 1 FROM players WHERE id = $1 AND game_id = $2", {playerId, gameId})
              .Rows() == 1;
  });
  return has;
}

std::optional<int> PgStore::QualityLevel(std::int64_t gameId, const std::string& model) {
  std::optional<int> level;
  Read([&](PgConnection& db) {
    // false sorts before true, so the model's own row comes before the '*' row. With levels 3 for
    // "A" and 1 for '*', "A" gets 3 and "B" gets 1; with no matching row the result is empty.
    PgResult row = db.Exec(
        "SELECT level FROM quality_levels WHERE game_id = $1 AND device_model IN ($2, '*') "
        "ORDER BY device_model = '*' LIMIT 1",
        {gameId, model});
    if (row.Rows() == 1) level = static_cast<int>(row.Int64(0, 0));
  });
  return level;
}

void PgStore::SetQualityLevel(std::int64_t gameId, const std::string& model, int level,
                              const std::string& changedBy, std::int64_t changedMs) {
  Run([&](PgConnection& db) {
    LockGame(db, gameId);
    db.Exec(
        "INSERT INTO quality_levels (game_id, device_model, level) VALUES ($1, $2, $3) "
        "ON CONFLICT (game_id, device_model) DO UPDATE SET level = excluded.level",
        {gameId, model, level});
    AddSettingsVersion(db, gameId, changedBy, changedMs);
  });
}

namespace {

// The lock lasts only inside a transaction, so `lock` belongs with Run. A mode of None gives a
// default Fault, whatever endpoint or count its row holds.
Fault ReadFault(PgConnection& db, bool lock) {
  PgResult row =
      db.Exec(lock ? "SELECT mode, endpoint, remaining FROM fault WHERE id = 1 FOR UPDATE"
                   : "SELECT mode, endpoint, remaining FROM fault WHERE id = 1");
  if (row.Rows() == 0) return {};
  Fault fault = Fault::Parse(row.Text(0, 0)).value_or(Fault{});
  if (fault.mode == Fault::Mode::None) return {};
  fault.endpoint = row.OptionalText(0, 1);
  fault.remaining = row.OptionalInt64(0, 2);
  return fault;
}

// The fixed id keeps a single fault in the table: a later one replaces it.
void WriteFault(PgConnection& db, const Fault& fault) {
  db.Exec(
      "INSERT INTO fault (id, mode, endpoint, remaining) VALUES (1, $1, $2, $3) "
      "ON CONFLICT (id) DO UPDATE SET mode = excluded.mode, endpoint = excluded.endpoint, "
      "remaining = excluded.remaining",
      {fault.ToString(), fault.endpoint, fault.remaining});
}

bool AppliesTo(const Fault& fault, std::string_view endpoint) {
  // A fault without an endpoint applies to every endpoint.
  return fault.mode != Fault::Mode::None && (!fault.endpoint || *fault.endpoint == endpoint);
}

}  // namespace

Fault PgStore::CurrentFault() {
  Fault fault;
  Read([&](PgConnection& db) { fault = ReadFault(db, false); });
  return fault;
}

void PgStore::SetFault(const Fault& fault) {
  // Clearing the fault writes a default one, so that no old endpoint or count stays in the row.
  Read(
      [&](PgConnection& db) { WriteFault(db, fault.mode == Fault::Mode::None ? Fault{} : fault); });
}

Fault PgStore::TakeFault(std::string_view endpoint) {
  Fault fault;
  Read([&](PgConnection& db) { fault = ReadFault(db, false); });
  if (!AppliesTo(fault, endpoint)) return {};
  // An uncounted fault needs no write, so it is answered without a lock or a transaction.
  if (!fault.remaining) return fault;
  // A counted fault: read again with its row locked, so that two servers (or two requests)
  // never both take the last one.
  Run([&](PgConnection& db) {
    fault = ReadFault(db, true);
    // Between the two reads another request may have taken the last one, or the fault may have
    // been replaced.
    if (!AppliesTo(fault, endpoint)) {
      fault = {};
      return;
    }
    if (fault.remaining) {
      // The caller gets the count from before its own take. With 2 remaining, the first take
      // returns 2 and stores 1, the second returns 1 and clears the fault, and a third finds none.
      Fault left = fault;
      left.remaining = *fault.remaining - 1;
      WriteFault(db, *left.remaining > 0 ? left : Fault{});
    }
  });
  return fault;
}

}  // namespace makiru::tracker
