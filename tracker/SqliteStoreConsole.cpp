// What the maker's console keeps in the SQLite store: accounts with their grants, sessions by
// the digest of their cookie, failed logins, settings versions, and the per-day activity the
// figures are made from.

#include <algorithm>

#include "tracker/ImpressionList.h"
#include "tracker/SqliteStatement.h"
#include "tracker/SqliteStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// Creates the console's tables, writes the per-day activity and advert rows, and answers the
// console's queries over them. Public methods take the recursive mutex first and then run
// statements on the one connection; the private helpers take no lock, so their caller must already
// hold it or be alone with the database. Writes of several steps run inside a SqliteTransaction.
// MarkActive, AddActivity and AddAds add to rows keyed by day as events arrive, so that the report
// methods read short daily rows instead of the raw records. Day ranges in the reports include both
// ends.
constexpr const char* kConsoleSchema = R"sql(
CREATE TABLE IF NOT EXISTS console_accounts (
  user TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('viewer', 'editor'))
);
CREATE TABLE IF NOT EXISTS console_grants (
  user TEXT NOT NULL REFERENCES console_accounts(user) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id),
  PRIMARY KEY (user, game_id)
);
CREATE TABLE IF NOT EXISTS console_sessions (
  token_digest TEXT PRIMARY KEY,
  user TEXT NOT NULL REFERENCES console_accounts(user) ON DELETE CASCADE,
  created_ms INTEGER NOT NULL,
  last_seen_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS console_login_failures (
  id INTEGER PRIMARY KEY,
  user TEXT NOT NULL,
  peer TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS console_login_failures_by_time ON console_login_failures (at_ms);
)sql";

// The advert figures per game and day, kept as the session records arrive. format '' with
// unreadable = 1 is the row counting the lists that could not be read.
constexpr const char* kAdDaysTable = R"sql(
CREATE TABLE ad_days (
  game_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  unreadable INTEGER NOT NULL,
  format TEXT NOT NULL,
  network TEXT NOT NULL,
  impressions INTEGER NOT NULL,
  revenue REAL NOT NULL,
  PRIMARY KEY (game_id, day, unreadable, format, network)
);
)sql";

// Called by FindAccount and Accounts while they hold the mutex. A user with no grants, or an
// unknown one, gives an empty list.
std::vector<std::int64_t> GrantedGames(sqlite3* db, const std::string& user) {
  SqliteStatement grants(db, "SELECT game_id FROM console_grants WHERE user = ? ORDER BY game_id");
  grants.Bind(1, user);
  std::vector<std::int64_t> games;
  while (grants.Step()) games.push_back(grants.Int64(0));
  return games;
}

}  // namespace

// Can run again on a store that has the tables: the schema says IF NOT EXISTS throughout, and
// AddMissingAdDays looks for its table first. The tables players and session_records must be there
// before, since filling ad_days reads them.
void SqliteStore::CreateConsoleTables(sqlite3* db) {
  SqliteExecute(db, kConsoleSchema);
  AddMissingAdDays(db);
}

// The existence of ad_days is the mark that the old records were added up. The table and its sums
// are therefore committed together: a table committed without them would make the next run return
// early and the old figures would stay missing.
void SqliteStore::AddMissingAdDays(sqlite3* db) {
  SqliteStatement exists(db,
                         "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ad_days'");
  if (exists.Step()) return;
  SqliteTransaction transaction(db);
  SqliteExecute(db, kAdDaysTable);
  // Records without a watched advert add nothing, and those without a received day have no row to
  // go to, so both are left out. The game comes from the player.
  SqliteStatement records(db,
                          "SELECT p.game_id, s.received_day, s.impressions, s.copies FROM "
                          "session_records s JOIN players p ON p.id = s.player_id WHERE "
                          "s.watch_count > 0 AND s.received_day IS NOT NULL");
  // A cache of its own, because this method is static and has no store object whose _cache it
  // could use.
  SqliteStatementCache cache(db);
  // Writes ad_days while the query is still being stepped; that does not disturb the reading, as
  // the query touches only session_records and players.
  while (records.Step()) {
    AddAds(cache, records.Int64(0), records.Int64(1), records.Text(2), records.Int64(3));
  }
  transaction.Commit();
}

// Adds to the rows already there, so it must be called once for each batch of copies: calling it
// again for the same copies counts them twice. An empty list that can be read adds no row.
void SqliteStore::AddAds(SqliteStatementCache& cache, std::int64_t gameId, std::int64_t day,
                         const std::string& impressions, std::int64_t copies) {
  // In the SET clause a bare column is the value in the stored row and excluded is the value just
  // offered, so the first insert sets the figures and later ones add to them. Two entries of one
  // list with the same format and network also end up summed in one row.
  SqliteStatement add(cache,
                      "INSERT INTO ad_days (game_id, day, unreadable, format, network, "
                      "impressions, revenue) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE "
                      "SET impressions = impressions + excluded.impressions, "
                      "revenue = revenue + excluded.revenue");
  auto list = ReadImpressions(impressions);
  if (!list) {
    // The row for unreadable lists uses its impressions column as a counter of lists: each call
    // adds 1, whatever copies is, and no revenue. Its unreadable = 1 is part of the key, which
    // keeps it apart from a readable impression whose format is an empty string.
    add.Bind(1, gameId).Bind(2, day).Bind(3, 1).Bind(4, "").Bind(5, "").Bind(6, 1);
    sqlite3_bind_double(add.Handle(), 7, 0.0);
    add.Run();
    return;
  }
  for (const Impression& impression : *list) {
    // The statement was stepped by the pass before, and SQLite refuses to bind to a stepped
    // statement until it is reset.
    add.Reset();
    add.Bind(1, gameId)
        .Bind(2, day)
        .Bind(3, 0)
        .Bind(4, impression.format)
        .Bind(5, impression.network)
        .Bind(6, impression.count * copies);
    // Count and revenue are both scaled by the copies: an impression entry with count 2 and
    // revenue 0.5, counted 3 more times, adds 6 impressions and 1.5 revenue.
    sqlite3_bind_double(add.Handle(), 7, impression.revenue * static_cast<double>(copies));
    add.Run();
  }
}

// Game, client version and platform are copied from the player's row by the SELECT, so the caller
// needs only the id. An id with no player selects no row and marks nothing. The first mark of a
// day wins; later ones meet the conflict and leave the row alone.
void SqliteStore::MarkActive(std::int64_t playerId, std::int64_t nowMs) {
  if (!_markActive) {
    _markActive = std::make_unique<SqliteStatement>(
        _db.get(),
        "INSERT INTO activity_days (player_id, game_id, day, client_version, platform) SELECT "
        "id, game_id, ?2, client_version, platform FROM players WHERE id = ?1 ON CONFLICT DO "
        "NOTHING");
  }
  // Reset before binding, as the statement is kept between calls and still stands where the last
  // run left it. The same holds for the two other kept statements.
  _markActive->Reset();
  _markActive->Bind(1, playerId).Bind(2, DayOf(nowMs)).Run();
}

// Differs from the other overload in two ways: the client comes from the handshake's facts and not
// from the players table, and it replaces the one stored for the day. If the day was marked with
// version 1.0 and a handshake brings 1.1, the row then says 1.1, while its sessions and seconds
// stay as they were.
void SqliteStore::MarkActive(std::int64_t playerId, std::int64_t gameId, std::int64_t nowMs,
                             const DeviceFacts& facts) {
  // The comparisons use IS NOT because it treats NULL as a value: with <> a change from or to NULL
  // would give NULL, and the update would be skipped.
  if (!_markHandshake) {
    // The row is written only when the client changed: most handshakes of a day change nothing.
    _markHandshake = std::make_unique<SqliteStatement>(
        _db.get(),
        "INSERT INTO activity_days (player_id, game_id, day, client_version, platform) VALUES "
        "(?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET client_version = excluded.client_version, "
        "platform = excluded.platform WHERE client_version IS NOT excluded.client_version OR "
        "platform IS NOT excluded.platform");
  }
  _markHandshake->Reset();
  _markHandshake->Bind(1, playerId)
      .Bind(2, gameId)
      .Bind(3, DayOf(nowMs))
      .Bind(4, facts.clientVersion)
      .Bind(5, facts.platform)
      .Run();
}

// Takes a day number, where MarkActive takes milliseconds. A missing row is made with the player's
// present client and these figures; an existing one keeps its client and has them added: 1 session
// and 300 seconds plus a call with 1 and 120 gives 2 and 420. An unknown player adds nothing.
void SqliteStore::AddActivity(std::int64_t playerId, std::int64_t day, std::int64_t sessions,
                              std::int64_t seconds) {
  if (!_addActivity) {
    _addActivity = std::make_unique<SqliteStatement>(
        _db.get(),
        "INSERT INTO activity_days (player_id, game_id, day, client_version, platform, "
        "sessions, seconds) SELECT id, game_id, ?2, client_version, platform, ?3, ?4 FROM "
        "players WHERE id = ?1 ON CONFLICT DO UPDATE SET sessions = sessions + excluded.sessions, "
        "seconds = seconds + excluded.seconds");
  }
  _addActivity->Reset();
  _addActivity->Bind(1, playerId).Bind(2, day).Bind(3, sessions).Bind(4, seconds).Run();
}

// Takes a snapshot of what the tables hold at that moment, so the caller must write its change
// first and call this afterwards, on the same connection. It opens no transaction; one around both
// steps is the caller's business.
void SqliteStore::AddSettingsVersion(sqlite3* db, std::int64_t gameId, const std::string& changedBy,
                                     std::int64_t changedMs) {
  // One statement picks the number and inserts the row, so no other writer can take the same
  // number between the two. Versions count per game from 1, as coalesce turns the missing maximum
  // into 0. Quality levels are sorted by model before they are gathered, to keep the text alike
  // for like settings. json(groups) embeds the groups as JSON and not as a quoted string. The
  // experiment is NULL when none is running, and an unknown game inserts nothing.
  SqliteStatement version(
      db,
      "INSERT INTO settings_versions (game_id, version, changed_by, changed_ms, game_settings, "
      "remote_settings, quality_levels, experiment) SELECT id, (SELECT coalesce(max(version), 0) "
      "+ 1 FROM settings_versions WHERE game_id = ?1), ?2, ?3, game_settings, remote_settings, "
      "(SELECT coalesce(json_group_object(device_model, level), '{}') FROM (SELECT device_model, "
      "level FROM quality_levels WHERE game_id = ?1 ORDER BY device_model)), (SELECT "
      "json_object('id', id, 'groups', json(groups)) FROM experiments WHERE game_id = ?1 AND "
      "stopped_ms IS NULL) FROM games WHERE id = ?1");
  version.Bind(1, gameId).Bind(2, changedBy).Bind(3, changedMs).Run();
}

std::vector<SettingsVersion> SqliteStore::SettingsVersions(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  // Newest first. Remote settings and the experiment may be NULL and are read as optionals, so
  // that absent stays distinct from empty text.
  SqliteStatement all(*_cache,
                      "SELECT version, changed_by, changed_ms, game_settings, remote_settings, "
                      "quality_levels, experiment FROM settings_versions WHERE game_id = ? "
                      "ORDER BY version DESC");
  all.Bind(1, gameId);
  std::vector<SettingsVersion> versions;
  while (all.Step()) {
    versions.push_back({all.Int64(0), all.Text(1), all.Int64(2), all.Text(3), all.OptionalText(4),
                        all.Text(5), all.OptionalText(6)});
  }
  return versions;
}

// Stores the user, hash and role only; games listed in the account are not written here, and
// grants are made by GrantGame.
void SqliteStore::AddAccount(const ConsoleAccount& account) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement insert(
      *_cache,
      "INSERT INTO console_accounts (user, password_hash, role) VALUES (?, ?, ?) "
      "ON CONFLICT DO NOTHING");
  insert.Bind(1, account.user)
      .Bind(2, account.passwordHash)
      .Bind(3, std::string_view(RoleName(account.role)))
      .Run();
  // A taken name is skipped by DO NOTHING and shows as zero changed rows. The count belongs to the
  // latest write on the connection, so it must be read before any other statement writes. The
  // throw leaves before the commit.
  if (sqlite3_changes(_db.get()) == 0) throw StoreError("the user " + account.user + " exists");
  transaction.Commit();
}

bool SqliteStore::RemoveAccount(const std::string& user) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  // Said out loud as well as by the cascade, so that a store opened without foreign keys
  // keeps no session of a removed account.
  SqliteStatement sessions(*_cache, "DELETE FROM console_sessions WHERE user = ?");
  sessions.Bind(1, user).Run();
  SqliteStatement grants(*_cache, "DELETE FROM console_grants WHERE user = ?");
  grants.Bind(1, user).Run();
  // Deleted last for two reasons: the rows that refer to the account are gone by then, and the
  // change count read next is that of the account itself. With the order turned round, a user
  // without grants would be reported as not removed.
  SqliteStatement remove(*_cache, "DELETE FROM console_accounts WHERE user = ?");
  remove.Bind(1, user).Run();
  bool removed = sqlite3_changes(_db.get()) > 0;
  transaction.Commit();
  return removed;
}

std::optional<ConsoleAccount> SqliteStore::FindAccount(const std::string& user) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache, "SELECT password_hash, role FROM console_accounts WHERE user = ?");
  if (!find.Bind(1, user).Step()) return std::nullopt;
  // The grants are read by a statement of their own while find still stands on its row; the hash
  // and role have been taken from it by then, as a braced list is evaluated from left to right.
  return ConsoleAccount{user, find.Text(0), RoleFrom(find.Text(1)), GrantedGames(_db.get(), user)};
}

std::vector<ConsoleAccount> SqliteStore::Accounts() {
  std::lock_guard lock(_mutex);
  SqliteStatement all(*_cache,
                      "SELECT user, password_hash, role FROM console_accounts ORDER BY user");
  std::vector<ConsoleAccount> accounts;
  while (all.Step()) accounts.push_back({all.Text(0), all.Text(1), RoleFrom(all.Text(2)), {}});
  // The grants are filled in by one query per account, after the list of accounts has been read to
  // its end.
  for (ConsoleAccount& account : accounts) account.games = GrantedGames(_db.get(), account.user);
  return accounts;
}

// Granting the same game twice changes nothing and is no error.
void SqliteStore::GrantGame(const std::string& user, std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  // Both sides are looked up before the insert so that the error names what is missing; SQLite's
  // foreign key failure would not say which of the two it was, and would not come at all on a
  // connection with foreign keys off.
  SqliteStatement account(*_cache, "SELECT 1 FROM console_accounts WHERE user = ?");
  if (!account.Bind(1, user).Step()) throw StoreError("there is no user " + user);
  SqliteStatement game(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (!game.Bind(1, gameId).Step()) throw StoreError("there is no game " + std::to_string(gameId));
  SqliteStatement grant(*_cache,
                        "INSERT INTO console_grants (user, game_id) VALUES (?, ?) "
                        "ON CONFLICT DO NOTHING");
  grant.Bind(1, user).Bind(2, gameId).Run();
  transaction.Commit();
}

// A new session counts as seen at its creation. The digest is the primary key and there is no
// conflict clause, so adding one that is already stored is an error and does not take over the old
// session.
void SqliteStore::AddConsoleSession(const std::string& tokenDigest, const std::string& user,
                                    std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteStatement insert(*_cache,
                         "INSERT INTO console_sessions (token_digest, user, created_ms, "
                         "last_seen_ms) VALUES (?, ?, ?, ?)");
  insert.Bind(1, tokenDigest).Bind(2, user).Bind(3, nowMs).Bind(4, nowMs).Run();
}

// Returns the row however old it is; both times are handed back so that the caller can judge its
// age.
std::optional<ConsoleSession> SqliteStore::FindConsoleSession(const std::string& tokenDigest) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache,
                       "SELECT user, created_ms, last_seen_ms FROM console_sessions WHERE "
                       "token_digest = ?");
  if (!find.Bind(1, tokenDigest).Step()) return std::nullopt;
  return ConsoleSession{find.Text(0), find.Int64(1), find.Int64(2)};
}

void SqliteStore::TouchConsoleSession(const std::string& tokenDigest, std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  // The two-argument max keeps the time from going back when requests finish out of order: with
  // 5000 stored, a touch at 4000 leaves 5000. A digest that is not stored updates no row.
  SqliteStatement touch(*_cache,
                        "UPDATE console_sessions SET last_seen_ms = max(last_seen_ms, ?) WHERE "
                        "token_digest = ?");
  touch.Bind(1, nowMs).Bind(2, tokenDigest).Run();
}

// Ending a session that is already gone deletes no row and is no error.
void SqliteStore::EndConsoleSession(const std::string& tokenDigest) {
  std::lock_guard lock(_mutex);
  SqliteStatement end(*_cache, "DELETE FROM console_sessions WHERE token_digest = ?");
  end.Bind(1, tokenDigest).Run();
}

// Each new failure also clears out those older than kFailureKeptMs, which keeps the table from
// growing without end and needs no separate clean-up. The index on at_ms finds the old rows
// without reading the whole table.
void SqliteStore::AddLoginFailure(const std::string& user, const std::string& peer,
                                  std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  SqliteStatement old(*_cache, "DELETE FROM console_login_failures WHERE at_ms < ?");
  old.Bind(1, nowMs - kFailureKeptMs).Run();
  SqliteStatement add(*_cache,
                      "INSERT INTO console_login_failures (user, peer, at_ms) VALUES (?, ?, ?)");
  add.Bind(1, user).Bind(2, peer).Bind(3, nowMs).Run();
  transaction.Commit();
}

// Returns the failures of the user first, then those of the peer. Asking further back than
// kFailureKeptMs can miss failures, since AddLoginFailure deletes them.
std::pair<std::int64_t, std::int64_t> SqliteStore::LoginFailuresSince(const std::string& user,
                                                                      const std::string& peer,
                                                                      std::int64_t sinceMs) {
  std::lock_guard lock(_mutex);
  // A comparison is 1 or 0 in SQLite, so each sum counts its matches in one pass, and a row can
  // count in both. With the failures (u1, p1), (u1, p2) and (u2, p1), asking for u1 and p1 gives 2
  // and 2. Over no rows sum is NULL, which coalesce makes 0.
  SqliteStatement count(*_cache,
                        "SELECT coalesce(sum(user = ?1), 0), coalesce(sum(peer = ?2), 0) FROM "
                        "console_login_failures WHERE at_ms >= ?3");
  // The result of Step is not tested because an aggregate without GROUP BY yields one row even
  // when nothing matches.
  count.Bind(1, user).Bind(2, peer).Bind(3, sinceMs).Step();
  return {count.Int64(0), count.Int64(1)};
}

namespace {

// The players of the game, with their campaign, from a query whose first parameter is the game.
std::vector<PlayerInstall> InstallsOf(SqliteStatement& all) {
  std::vector<PlayerInstall> players;
  while (all.Step()) {
    // Columns are read by position and must keep the order of kInstallsQuery. The creation time
    // becomes the install day here.
    PlayerInstall player{all.Int64(0), DayOf(all.Int64(1)), std::nullopt};
    // A NULL media source is taken to mean that the LEFT JOIN found no campaign for the device;
    // the player is still listed, with no campaign.
    if (!all.IsNull(2)) {
      player.campaign = CampaignInstall{all.Text(2), all.OptionalText(3), all.OptionalText(4),
                                        all.OptionalText(5)};
    }
    players.push_back(std::move(player));
  }
  // Sorted here, in a fraction of the time SQLite's sort of the rows takes.
  std::ranges::sort(players, {}, &PlayerInstall::playerId);
  return players;
}

// The LEFT JOIN keeps players whose device has no campaign row. The text ends inside its WHERE
// clause, with the game as the first parameter, so that InstallsBetween can append further
// conditions whose parameters follow as 2 and 3.
constexpr const char* kInstallsQuery =
    "SELECT p.id, p.created_ms, c.media_source, c.campaign, c.ad_group, c.creative FROM players p "
    "LEFT JOIN campaign_installs c ON c.game_id = p.game_id AND c.device_id = p.device_id WHERE "
    "p.game_id = ?";

}  // namespace

std::vector<PlayerInstall> SqliteStore::Installs(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement all(*_cache, kInstallsQuery);
  all.Bind(1, gameId);
  return InstallsOf(all);
}

std::vector<PlayerInstall> SqliteStore::InstallsBetween(std::int64_t gameId, std::int64_t fromDay,
                                                        std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  // By the players' index on (game, created_ms): the install days' rows only.
  SqliteStatement all(*_cache,
                      std::string(kInstallsQuery) + " AND p.created_ms >= ? AND p.created_ms < ?");
  // The end is the start of the day after toDay and is itself excluded, so that the whole of toDay
  // is covered down to its last millisecond.
  all.Bind(1, gameId).Bind(2, fromDay * kDayMs).Bind(3, (toDay + 1) * kDayMs);
  return InstallsOf(all);
}

std::int64_t SqliteStore::PlayerCount(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement count(*_cache, "SELECT count(*) FROM players WHERE game_id = ?");
  count.Bind(1, gameId).Step();
  return count.Int64(0);
}

std::optional<std::int64_t> SqliteStore::PlayerOfDevice(std::int64_t gameId,
                                                        const std::string& deviceId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache, "SELECT id FROM players WHERE game_id = ? AND device_id = ?");
  if (!find.Bind(1, gameId).Bind(2, deviceId).Step()) return std::nullopt;
  return find.Int64(0);
}

// Days without an install have no entry; a caller that wants zeros must fill them in.
std::vector<std::pair<std::int64_t, std::int64_t>> SqliteStore::InstallsPerDay(std::int64_t gameId,
                                                                               std::int64_t fromDay,
                                                                               std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  SqliteStatement days(*_cache,
                       "SELECT created_ms / 86400000, count(*) FROM players WHERE game_id = ? AND "
                       "created_ms >= ? AND created_ms < ? GROUP BY 1 ORDER BY 1");
  // The bounds select whole days, in step with the division in the query. For fromDay = toDay =
  // 20000 they are 1728000000000 and 1728086400000, and each created_ms from the first up to, but
  // not including, the second divides to 20000.
  days.Bind(1, gameId).Bind(2, fromDay * 86'400'000).Bind(3, (toDay + 1) * 86'400'000);
  std::vector<std::pair<std::int64_t, std::int64_t>> installs;
  while (days.Step()) installs.emplace_back(days.Int64(0), days.Int64(1));
  return installs;
}

std::vector<ClientInstalls> SqliteStore::InstallsPerDayByClient(std::int64_t gameId,
                                                                std::int64_t fromDay,
                                                                std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  // The client is the one recorded in the activity of the install day, not the one the player has
  // now, so a later update does not move an install to another version. Being an inner join, it
  // counts only players with an activity row on that day, and the totals can be lower than those
  // of InstallsPerDay.
  SqliteStatement days(*_cache,
                       "SELECT a.day, a.client_version, a.platform, count(*) FROM players p JOIN "
                       "activity_days a ON a.player_id = p.id AND a.day = p.created_ms / 86400000 "
                       "WHERE p.game_id = ? AND p.created_ms >= ? AND p.created_ms < ? "
                       "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3");
  days.Bind(1, gameId).Bind(2, fromDay * kDayMs).Bind(3, (toDay + 1) * kDayMs);
  std::vector<ClientInstalls> installs;
  while (days.Step()) {
    installs.push_back({days.Int64(0), days.Text(1), days.Int64(2), days.Int64(3)});
  }
  return installs;
}

std::vector<AdDay> SqliteStore::AdDays(std::int64_t gameId, std::int64_t fromDay,
                                       std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  SqliteStatement all(*_cache,
                      "SELECT day, unreadable, format, network, impressions, revenue FROM ad_days "
                      "WHERE game_id = ? AND day BETWEEN ? AND ? ORDER BY day, unreadable, format, "
                      "network");
  all.Bind(1, gameId).Bind(2, fromDay).Bind(3, toDay);
  std::vector<AdDay> days;
  while (all.Step()) {
    // The format starts out absent and is filled in only for readable rows. A row without one is
    // therefore the day's counter of unreadable lists, with the number of lists in its
    // impressions, and must not be added to the real impressions.
    AdDay day{all.Int64(0), std::nullopt, all.Text(3), all.Int64(4),
              sqlite3_column_double(all.Handle(), 5)};
    if (all.Int64(1) == 0) day.format = all.Text(2);
    days.push_back(std::move(day));
  }
  return days;
}

namespace {

// The rows of a query of (player, step name, status, count, duration).
std::vector<PlayerProgressTotal> ProgressTotalRows(SqliteStatement& rows) {
  // Fills the rows by column position, so a query passed in must select the five columns in the
  // order given above.
  std::vector<PlayerProgressTotal> totals;
  while (rows.Step()) {
    totals.push_back({rows.Int64(0), {rows.Text(1), rows.Int64(2), rows.Int64(3), rows.Int64(4)}});
  }
  return totals;
}

}  // namespace

std::vector<PlayerProgressTotal> SqliteStore::ProgressTotals(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  // The game is matched through the player's row. There is no ORDER BY, so callers must not count
  // on an order of the rows.
  SqliteStatement all(*_cache,
                      "SELECT t.player_id, t.step_name, t.status, t.step_count, t.step_duration "
                      "FROM progress_totals t JOIN players p ON p.id = t.player_id WHERE "
                      "p.game_id = ?");
  all.Bind(1, gameId);
  return ProgressTotalRows(all);
}

// By the table's key: the game's days within the range, one after the other.
std::vector<PlayerProgressDay> SqliteStore::ProgressReceived(std::int64_t gameId,
                                                             std::int64_t fromDay,
                                                             std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  // Unlike the activity rows, these are not sorted after reading, and the query states no order; a
  // caller that needs one by player must sort them.
  SqliteStatement all(*_cache,
                      "SELECT d.player_id, d.day, d.step_name, d.status, d.step_count, "
                      "d.step_duration FROM progress_days d WHERE d.game_id = ?1 AND d.day "
                      "BETWEEN ?2 AND ?3");
  all.Bind(1, gameId).Bind(2, fromDay).Bind(3, toDay);
  std::vector<PlayerProgressDay> days;
  while (all.Step()) {
    days.push_back(
        {all.Int64(0), all.Int64(1), {all.Text(2), all.Int64(3), all.Int64(4), all.Int64(5)}});
  }
  return days;
}

namespace {

// The rows of a query of (player, day, sessions, seconds, client version, platform), by player
// and day. They are sorted here: SQLite's own sort of them takes four times as long as reading
// them.
std::vector<PlayerDay> PlayerDayRows(SqliteStatement& all) {
  std::vector<PlayerDay> days;
  while (all.Step()) {
    days.push_back(
        {all.Int64(0), all.Int64(1), all.Int64(2), all.Int64(3), all.Text(4), all.Int64(5)});
  }
  // The projection makes a pair of player and day for each comparison, so rows are ordered by
  // player first and by day within a player.
  std::ranges::sort(days, {},
                    [](const PlayerDay& day) { return std::pair(day.playerId, day.day); });
  return days;
}

}  // namespace

// The activity is read in the order of the table, each day with its game: a lookup of each
// day's player in a list of the game's players took twice as long as the read itself.
std::vector<PlayerDay> SqliteStore::Activity(std::int64_t gameId, std::int64_t fromDay,
                                             std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  SqliteStatement all(*_cache,
                      "SELECT a.player_id, a.day, a.sessions, a.seconds, a.client_version, "
                      "a.platform FROM activity_days a WHERE a.game_id = ?1 AND a.day BETWEEN ?2 "
                      "AND ?3");
  // Only days with a stored row come back: a day on which a player was not active is missing from
  // the result, not given as zeros.
  all.Bind(1, gameId).Bind(2, fromDay).Bind(3, toDay);
  return PlayerDayRows(all);
}

// The players are looked up in a list made once (the unary + keeps SQLite from going player by
// player through the key instead): a lookup in the key and another in the table for each row
// took three times as long.
std::vector<PlayerDay> SqliteStore::ActivityOfInstalls(std::int64_t gameId,
                                                       std::int64_t fromInstallDay,
                                                       std::int64_t toInstallDay,
                                                       std::int64_t fromDay, std::int64_t toDay) {
  std::lock_guard lock(_mutex);
  // The game is checked through the list of players and not on the activity rows, and that list
  // also applies the install range.
  SqliteStatement all(*_cache,
                      "SELECT a.player_id, a.day, a.sessions, a.seconds, a.client_version, "
                      "a.platform FROM activity_days a WHERE a.day BETWEEN ?4 AND ?5 AND "
                      "+a.player_id IN (SELECT id FROM players WHERE game_id = ?1 AND "
                      "created_ms >= ?2 AND created_ms < ?3)");
  // Two separate ranges: the install days choose the players, the other days choose their
  // activity. With install days 100 to 100 and activity days 101 to 107, the result is what the
  // players who came on day 100 did in the seven days after. The install days are turned into
  // milliseconds with an excluded end, 101 * kDayMs here, while the activity days are compared as
  // day numbers.
  all.Bind(1, gameId)
      .Bind(2, fromInstallDay * kDayMs)
      .Bind(3, (toInstallDay + 1) * kDayMs)
      .Bind(4, fromDay)
      .Bind(5, toDay);
  return PlayerDayRows(all);
}

}  // namespace makiru::tracker
