// What the maker's console keeps in the PostgreSQL store: accounts with their grants, sessions
// by the digest of their cookie, failed logins, settings versions, and the per-day activity
// the figures are made from. The figures' reads give the rows in the SQLite store's order.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tracker/ImpressionList.h"
#include "tracker/PgStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// Stores and reads the maker's console data in PostgreSQL, along with the daily rows the figures
// are counted from. The helpers that take a connection run on one the caller already has, so their
// writes join the caller's work, while the public methods pass a lambda to Read or Run and carry
// the result out through a captured local. Where several statements must agree, as in account
// removal or the listing of accounts with grants, the method uses Run. The figures' reads take
// whole days, both ends included, and share small row converters that rely on the column order of
// their queries.
std::vector<std::int64_t> GrantedGames(PgConnection& db, const std::string& user) {
  PgResult grants =
      db.Exec("SELECT game_id FROM console_grants WHERE \"user\" = $1 ORDER BY game_id", {user});
  std::vector<std::int64_t> games;
  for (int row = 0; row < grants.Rows(); ++row) games.push_back(grants.Int64(row, 0));
  return games;
}

}  // namespace

// The row is built by selecting from players, so an unknown player id writes nothing and raises no
// error. When the player already has a row for the day it stays as it is, with the client version
// and platform it was first given.
void PgStore::MarkActive(PgConnection& db, std::int64_t playerId, std::int64_t nowMs) {
  db.Exec(
      "INSERT INTO activity_days (player_id, game_id, day, client_version, platform) SELECT id, "
      "game_id, $2, client_version, platform FROM players WHERE id = $1 ON CONFLICT DO NOTHING",
      {playerId, DayOf(nowMs)});
}

// Unlike the overload above, this one takes the client from the handshake and lets a later client
// of the same day replace an earlier one. IS DISTINCT FROM also compares nulls, where a plain <>
// would give null and skip the update. Sessions and seconds are not in the update, so they survive
// it.
void PgStore::MarkActive(PgConnection& db, std::int64_t playerId, std::int64_t nowMs,
                         const DeviceFacts& facts) {
  // The row is written only when the client changed: most handshakes of a day change nothing.
  db.Exec(
      "INSERT INTO activity_days AS a (player_id, game_id, day, client_version, platform) SELECT "
      "id, game_id, $2, $3, $4 FROM players WHERE id = $1 ON CONFLICT (player_id, day) DO "
      "UPDATE SET client_version = "
      "excluded.client_version, platform = excluded.platform WHERE a.client_version IS DISTINCT "
      "FROM excluded.client_version OR a.platform IS DISTINCT FROM excluded.platform",
      {playerId, DayOf(nowMs), facts.clientVersion, facts.platform});
}

// Adds to the day's totals instead of replacing them: a row with 2 sessions and 300 seconds, given
// 1 and 120, becomes 3 and 420. Calling it twice with the same figures therefore counts them
// twice.
void PgStore::AddActivity(PgConnection& db, std::int64_t playerId, std::int64_t day,
                          std::int64_t sessions, std::int64_t seconds) {
  // The conflict update names only the two totals, so a client version and platform already marked
  // for the day are kept.
  db.Exec(
      "INSERT INTO activity_days AS a (player_id, game_id, day, sessions, seconds) SELECT id, "
      "game_id, $2, $3, $4 FROM players WHERE id = $1 ON CONFLICT (player_id, day) DO UPDATE "
      "SET sessions = a.sessions + excluded.sessions, "
      "seconds = a.seconds + excluded.seconds",
      {playerId, day, sessions, seconds});
}

// Folds a list of impressions into the day's rows, one row for each mix of unreadable flag, format
// and network. A list that reads well but is empty writes nothing.
void PgStore::AddAds(PgConnection& db, std::int64_t gameId, std::int64_t day,
                     const std::string& impressions, std::int64_t copies) {
  // In the conflict update, d is the row already stored and excluded is the one that was to be
  // inserted, so repeated adds pile up in one row.
  const std::string kAdd =
      "INSERT INTO ad_days AS d (game_id, day, unreadable, format, network, impressions, "
      "revenue) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (game_id, day, unreadable, "
      "format, network) DO UPDATE SET impressions = d.impressions + excluded.impressions, "
      "revenue = d.revenue + excluded.revenue";
  auto list = ReadImpressions(impressions);
  // A list that can't be read still leaves a trace: the day's row with unreadable 1 goes up by
  // one, with no revenue. The flag is part of the conflict key, so such rows never mix with the
  // readable ones.
  if (!list) {
    db.Exec(kAdd, {gameId, day, 1, "", "", 1, 0.0});
    return;
  }
  for (const Impression& impression : *list) {
    // Both figures are scaled by the number of copies: an entry with count 2 and revenue 0.5, sent
    // with copies 3, adds 6 impressions and 1.5 revenue.
    db.Exec(kAdd, {gameId, day, 0, impression.format, impression.network, impression.count * copies,
                   impression.revenue * static_cast<double>(copies)});
  }
}

// Records a snapshot of all the game's settings as they stand on this connection, so it must be
// called after the change it is meant to record. StartExperiment and StopExperiment both call it
// last.
void PgStore::AddSettingsVersion(PgConnection& db, std::int64_t gameId,
                                 const std::string& changedBy, std::int64_t changedMs) {
  // The levels as one JSON object by model, in the models' order, as the SQLite store writes it.
  PgResult levels = db.Exec(
      "SELECT device_model, level FROM quality_levels WHERE game_id = $1 ORDER BY device_model",
      {gameId});
  // The ordered variant keeps keys as they were inserted, so the query's ORDER BY decides the
  // text. A game with no levels gives an empty object, not null.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (int row = 0; row < levels.Rows(); ++row) object[levels.Text(row, 0)] = levels.Int64(row, 1);
  // The running experiment as {"id": N, "groups": [...]}, its groups the stored JSON text.
  PgResult running = db.Exec(
      "SELECT id, groups FROM experiments WHERE game_id = $1 AND stopped_ms IS NULL", {gameId});
  // Stays empty when no experiment runs, and the version's experiment column is then null.
  std::optional<std::string> experiment;
  if (running.Rows() > 0) {
    // The groups are pasted in as raw text and not parsed again, so the stored column has to hold
    // valid JSON for the whole to be valid. Quoting it would turn the array into a string.
    experiment = "{\"id\":" + std::to_string(running.Int64(0, 0)) +
                 ",\"groups\":" + running.Text(0, 1) + "}";
  }
  // The caller holds the game's row, so no other change takes the same number.
  db.Exec(
      "INSERT INTO settings_versions (game_id, version, changed_by, changed_ms, game_settings, "
      "remote_settings, quality_levels, experiment) SELECT id, (SELECT coalesce(max(version), 0) "
      "+ 1 FROM settings_versions WHERE game_id = $1), $2, $3, game_settings, remote_settings, "
      "$4, $5 FROM games WHERE id = $1",
      {gameId, changedBy, changedMs, object.dump(), experiment});
}

// Gives the newest version first. Remote settings and the experiment are optional because a
// version may have neither.
std::vector<SettingsVersion> PgStore::SettingsVersions(std::int64_t gameId) {
  std::vector<SettingsVersion> versions;
  Read([&](PgConnection& db) {
    PgResult all = db.Exec(
        "SELECT version, changed_by, changed_ms, game_settings, remote_settings, quality_levels, "
        "experiment FROM settings_versions WHERE game_id = $1 ORDER BY version DESC",
        {gameId});
    for (int row = 0; row < all.Rows(); ++row) {
      versions.push_back({all.Int64(row, 0), all.Text(row, 1), all.Int64(row, 2), all.Text(row, 3),
                          all.OptionalText(row, 4), all.Text(row, 5), all.OptionalText(row, 6)});
    }
  });
  return versions;
}

// Only the name, hash and role are stored; the account's list of games is not, as grants are added
// through GrantGame.
void PgStore::AddAccount(const ConsoleAccount& account) {
  Read([&](PgConnection& db) {
    PgResult added = db.Exec(
        "INSERT INTO console_accounts (\"user\", password_hash, role) VALUES ($1, $2, $3) "
        "ON CONFLICT DO NOTHING",
        {account.user, account.passwordHash, RoleName(account.role)});
    // The conflict clause makes a taken name insert nothing instead of failing in the database, so
    // zero affected rows is how the duplicate is noticed and named in the error.
    if (added.Affected() == 0) throw StoreError("the user " + account.user + " exists");
  });
}

// The sessions and grants go together with the account, so a new account made later under the same
// name doesn't inherit them. The result tells whether the account row itself existed.
bool PgStore::RemoveAccount(const std::string& user) {
  bool removed = false;
  Run([&](PgConnection& db) {
    db.Exec("DELETE FROM console_sessions WHERE \"user\" = $1", {user});
    db.Exec("DELETE FROM console_grants WHERE \"user\" = $1", {user});
    removed = db.Exec("DELETE FROM console_accounts WHERE \"user\" = $1", {user}).Affected() > 0;
  });
  return removed;
}

std::optional<ConsoleAccount> PgStore::FindAccount(const std::string& user) {
  std::optional<ConsoleAccount> account;
  Read([&](PgConnection& db) {
    PgResult row =
        db.Exec("SELECT password_hash, role FROM console_accounts WHERE \"user\" = $1", {user});
    // Returning here leaves the optional empty, which is how the caller learns that there is no
    // such user.
    if (row.Rows() == 0) return;
    account =
        ConsoleAccount{user, row.Text(0, 0), RoleFrom(row.Text(0, 1)), GrantedGames(db, user)};
  });
  return account;
}

// Reads the accounts by name, then runs one grants query for each of them.
std::vector<ConsoleAccount> PgStore::Accounts() {
  std::vector<ConsoleAccount> accounts;
  Run(
      [&](PgConnection& db) {
        // Emptied at the start of the body, so running the body again would not list the accounts
        // twice.
        accounts.clear();
        PgResult all =
            db.Exec("SELECT \"user\", password_hash, role FROM console_accounts ORDER BY \"user\"");
        for (int row = 0; row < all.Rows(); ++row) {
          accounts.push_back({all.Text(row, 0), all.Text(row, 1), RoleFrom(all.Text(row, 2)), {}});
        }
        // The repeatable read transaction gives all these queries one snapshot. Under PostgreSQL's
        // default level each statement sees its own, and an account could be listed with grants
        // changed after the list was read.
        for (ConsoleAccount& account : accounts) account.games = GrantedGames(db, account.user);
      },
      "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  return accounts;
}

// Both sides are looked up first so that the error can say which one is missing. Granting the same
// game again changes nothing and is not an error.
void PgStore::GrantGame(const std::string& user, std::int64_t gameId) {
  Run([&](PgConnection& db) {
    if (db.Exec("SELECT 1 FROM console_accounts WHERE \"user\" = $1", {user}).Rows() == 0) {
      throw StoreError("there is no user " + user);
    }
    if (db.Exec("SELECT 1 FROM games WHERE id = $1", {gameId}).Rows() == 0) {
      throw StoreError("there is no game " + std::to_string(gameId));
    }
    db.Exec("INSERT INTO console_grants (\"user\", game_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
            {user, gameId});
  });
}

// A new session counts as seen at the moment it is made: $3 fills both the created and the last
// seen time.
void PgStore::AddConsoleSession(const std::string& tokenDigest, const std::string& user,
                                std::int64_t nowMs) {
  Read([&](PgConnection& db) {
    db.Exec(
        "INSERT INTO console_sessions (token_digest, \"user\", created_ms, last_seen_ms) VALUES "
        "($1, $2, $3, $3)",
        {tokenDigest, user, nowMs});
  });
}

std::optional<ConsoleSession> PgStore::FindConsoleSession(const std::string& tokenDigest) {
  std::optional<ConsoleSession> session;
  Read([&](PgConnection& db) {
    PgResult row = db.Exec(
        "SELECT \"user\", created_ms, last_seen_ms FROM console_sessions WHERE token_digest = $1",
        {tokenDigest});
    if (row.Rows() == 1) session = ConsoleSession{row.Text(0, 0), row.Int64(0, 1), row.Int64(0, 2)};
  });
  return session;
}

// The last seen time never moves back: with 5000 stored, a late call with 4000 leaves 5000. An
// unknown digest updates no row and is not reported.
void PgStore::TouchConsoleSession(const std::string& tokenDigest, std::int64_t nowMs) {
  Read([&](PgConnection& db) {
    db.Exec(
        "UPDATE console_sessions SET last_seen_ms = greatest(last_seen_ms, $1) WHERE "
        "token_digest = $2",
        {nowMs, tokenDigest});
  });
}

// Ending a session that is already gone deletes nothing and is not an error.
void PgStore::EndConsoleSession(const std::string& tokenDigest) {
  Read([&](PgConnection& db) {
    db.Exec("DELETE FROM console_sessions WHERE token_digest = $1", {tokenDigest});
  });
}

// Each new failure first clears those older than the kept span, so the table is trimmed without a
// separate job. A failure exactly at the cut-off stays, as the comparison is strict.
void PgStore::AddLoginFailure(const std::string& user, const std::string& peer,
                              std::int64_t nowMs) {
  Run([&](PgConnection& db) {
    db.Exec("DELETE FROM console_login_failures WHERE at_ms < $1", {nowMs - kFailureKeptMs});
    db.Exec("INSERT INTO console_login_failures (\"user\", peer, at_ms) VALUES ($1, $2, $3)",
            {user, peer, nowMs});
  });
}

// Gives the user's failures first and the peer's second, counted separately in one pass. If a user
// failed twice from a peer and another user once from the same peer, the pair for the first user
// is 2 and 3. A sinceMs further back than kFailureKeptMs may miss rows already cleared.
std::pair<std::int64_t, std::int64_t> PgStore::LoginFailuresSince(const std::string& user,
                                                                  const std::string& peer,
                                                                  std::int64_t sinceMs) {
  std::pair<std::int64_t, std::int64_t> failures;
  Read([&](PgConnection& db) {
    PgResult count = db.Exec(
        "SELECT count(*) FILTER (WHERE \"user\" = $1), count(*) FILTER (WHERE peer = $2) FROM "
        "console_login_failures WHERE at_ms >= $3",
        {user, peer, sinceMs});
    // An aggregate without GROUP BY returns one row even when nothing matches, so reading row 0
    // needs no check.
    failures = {count.Int64(0, 0), count.Int64(0, 1)};
  });
  return failures;
}

namespace {

// The left join keeps players who came without a campaign. The text ends inside its WHERE clause,
// so callers can append further conditions or an ORDER BY. A second campaign row for the same game
// and device would list the player twice.
constexpr const char* kInstallsQuery =
    "SELECT p.id, p.created_ms, c.media_source, c.campaign, c.ad_group, c.creative FROM players p "
    "LEFT JOIN campaign_installs c ON c.game_id = p.game_id AND c.device_id = p.device_id WHERE "
    "p.game_id = $1";

std::vector<PlayerInstall> InstallRows(const PgResult& rows) {
  std::vector<PlayerInstall> players;
  players.reserve(rows.Rows());
  for (int row = 0; row < rows.Rows(); ++row) {
    PlayerInstall player{rows.Int64(row, 0), DayOf(rows.Int64(row, 1)), std::nullopt};
    // A null media source means the left join found no campaign for the device, so the campaign
    // stays empty. Once there is a source, the other three parts may still be missing one by one.
    if (!rows.IsNull(row, 2)) {
      player.campaign = CampaignInstall{rows.Text(row, 2), rows.OptionalText(row, 3),
                                        rows.OptionalText(row, 4), rows.OptionalText(row, 5)};
    }
    players.push_back(std::move(player));
  }
  return players;
}

// Expects player, day, sessions, seconds, client version and platform, in that order; Activity and
// ActivityOfInstalls must keep their selects in step with it.
std::vector<PlayerDay> DayRows(const PgResult& rows) {
  std::vector<PlayerDay> days;
  days.reserve(rows.Rows());
  for (int row = 0; row < rows.Rows(); ++row) {
    days.push_back({rows.Int64(row, 0), rows.Int64(row, 1), rows.Int64(row, 2), rows.Int64(row, 3),
                    rows.Text(row, 4), rows.Int64(row, 5)});
  }
  return days;
}

// The inner braces fill the nested step total: name, status, count and duration, after the
// player's id.
std::vector<PlayerProgressTotal> ProgressTotalRows(const PgResult& rows) {
  std::vector<PlayerProgressTotal> totals;
  totals.reserve(rows.Rows());
  for (int row = 0; row < rows.Rows(); ++row) {
    totals.push_back(
        {rows.Int64(row, 0),
         {rows.Text(row, 1), rows.Int64(row, 2), rows.Int64(row, 3), rows.Int64(row, 4)}});
  }
  return totals;
}

}  // namespace

std::vector<PlayerInstall> PgStore::Installs(std::int64_t gameId) {
  std::vector<PlayerInstall> players;
  Read([&](PgConnection& db) {
    players = InstallRows(db.Exec(std::string(kInstallsQuery) + " ORDER BY p.id", {gameId}));
  });
  return players;
}

// The days become a half-open span of milliseconds: days 10 to 12 run from 10 * kDayMs up to, but
// not including, 13 * kDayMs, so the last day is covered whole.
std::vector<PlayerInstall> PgStore::InstallsBetween(std::int64_t gameId, std::int64_t fromDay,
                                                    std::int64_t toDay) {
  std::vector<PlayerInstall> players;
  Read([&](PgConnection& db) {
    players = InstallRows(db.Exec(
        std::string(kInstallsQuery) + " AND p.created_ms >= $2 AND p.created_ms < $3 ORDER BY p.id",
        {gameId, fromDay * kDayMs, (toDay + 1) * kDayMs}));
  });
  return players;
}

std::int64_t PgStore::PlayerCount(std::int64_t gameId) {
  std::int64_t count = 0;
  Read([&](PgConnection& db) {
    count = db.Exec("SELECT count(*) FROM players WHERE game_id = $1", {gameId}).Int64(0, 0);
  });
  return count;
}

std::optional<std::int64_t> PgStore::PlayerOfDevice(std::int64_t gameId,
                                                    const std::string& deviceId) {
  std::optional<std::int64_t> player;
  Read([&](PgConnection& db) {
    PgResult row =
        db.Exec("SELECT id FROM players WHERE game_id = $1 AND device_id = $2", {gameId, deviceId});
    if (row.Rows() == 1) player = row.Int64(0, 0);
  });
  return player;
}

// Days without installs have no entry, so a caller that needs every day must fill the gaps with
// zeros.
std::vector<std::pair<std::int64_t, std::int64_t>> PgStore::InstallsPerDay(std::int64_t gameId,
                                                                           std::int64_t fromDay,
                                                                           std::int64_t toDay) {
  std::vector<std::pair<std::int64_t, std::int64_t>> installs;
  Read([&](PgConnection& db) {
    // The integer division turns a time into its day number: 259199999 gives 2 and 259200000 gives
    // 3. The divisor has to match kDayMs, or the groups would not line up with the bounds.
    PgResult days = db.Exec(
        "SELECT created_ms / 86400000, count(*) FROM players WHERE game_id = $1 AND "
        "created_ms >= $2 AND created_ms < $3 GROUP BY 1 ORDER BY 1",
        {gameId, fromDay * kDayMs, (toDay + 1) * kDayMs});
    for (int row = 0; row < days.Rows(); ++row) {
      installs.emplace_back(days.Int64(row, 0), days.Int64(row, 1));
    }
  });
  return installs;
}

// Takes the client from the player's activity row of the install day. A player without such a row
// drops out of the join, so these counts can add up to less than those of InstallsPerDay.
std::vector<ClientInstalls> PgStore::InstallsPerDayByClient(std::int64_t gameId,
                                                            std::int64_t fromDay,
                                                            std::int64_t toDay) {
  std::vector<ClientInstalls> installs;
  Read([&](PgConnection& db) {
    PgResult days = db.Exec(
        "SELECT a.day, a.client_version, a.platform, count(*) FROM players p JOIN activity_days a "
        "ON a.player_id = p.id AND a.day = p.created_ms / 86400000 WHERE p.game_id = $1 AND "
        "p.created_ms >= $2 AND p.created_ms < $3 GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
        {gameId, fromDay * kDayMs, (toDay + 1) * kDayMs});
    for (int row = 0; row < days.Rows(); ++row) {
      installs.push_back(
          {days.Int64(row, 0), days.Text(row, 1), days.Int64(row, 2), days.Int64(row, 3)});
    }
  });
  return installs;
}

// Within a day the readable rows come before the unreadable one, as the flag sorts ahead of format
// and network.
std::vector<AdDay> PgStore::AdDays(std::int64_t gameId, std::int64_t fromDay, std::int64_t toDay) {
  std::vector<AdDay> days;
  Read([&](PgConnection& db) {
    PgResult all = db.Exec(
        "SELECT day, unreadable, format, network, impressions, revenue FROM ad_days WHERE "
        "game_id = $1 AND day BETWEEN $2 AND $3 ORDER BY day, unreadable, format, network",
        {gameId, fromDay, toDay});
    for (int row = 0; row < all.Rows(); ++row) {
      AdDay day{all.Int64(row, 0), std::nullopt, all.Text(row, 3), all.Int64(row, 4),
                all.Double(row, 5)};
      // An unreadable row keeps an empty format, which is how callers tell it from real
      // impressions.
      if (all.Int64(row, 1) == 0) day.format = all.Text(row, 2);
      days.push_back(std::move(day));
    }
  });
  return days;
}

std::vector<PlayerProgressTotal> PgStore::ProgressTotals(std::int64_t gameId) {
  std::vector<PlayerProgressTotal> totals;
  Read([&](PgConnection& db) {
    // The totals are tied to a game only through their player, hence the join.
    totals = ProgressTotalRows(
        db.Exec("SELECT t.player_id, t.step_name, t.status, t.step_count, t.step_duration FROM "
                "progress_totals t JOIN players p ON p.id = t.player_id WHERE p.game_id = $1",
                {gameId}));
  });
  return totals;
}

// Like ProgressTotals, but split by day and limited to the days asked for, both ends included.
std::vector<PlayerProgressDay> PgStore::ProgressReceived(std::int64_t gameId, std::int64_t fromDay,
                                                         std::int64_t toDay) {
  std::vector<PlayerProgressDay> days;
  Read([&](PgConnection& db) {
    PgResult all = db.Exec(
        "SELECT d.player_id, d.day, d.step_name, d.status, d.step_count, d.step_duration FROM "
        "progress_days d JOIN players p ON p.id = d.player_id WHERE p.game_id = $1 AND "
        "d.day BETWEEN $2 AND $3",
        {gameId, fromDay, toDay});
    days.reserve(all.Rows());
    for (int row = 0; row < all.Rows(); ++row) {
      days.push_back({all.Int64(row, 0),
                      all.Int64(row, 1),
                      {all.Text(row, 2), all.Int64(row, 3), all.Int64(row, 4), all.Int64(row, 5)}});
    }
  });
  return days;
}

std::vector<PlayerDay> PgStore::Activity(std::int64_t gameId, std::int64_t fromDay,
                                         std::int64_t toDay) {
  std::vector<PlayerDay> days;
  Read([&](PgConnection& db) {
    days = DayRows(db.Exec(
        "SELECT a.player_id, a.day, a.sessions, a.seconds, a.client_version, a.platform FROM "
        "activity_days a JOIN players p ON "
        "p.id = a.player_id WHERE p.game_id = $1 AND a.day BETWEEN $2 AND $3 "
        "ORDER BY a.player_id, a.day",
        {gameId, fromDay, toDay}));
  });
  return days;
}

// Takes two separate spans: the first picks players by install day, the second picks which of
// their active days to return. Installs of day 10 with activity of days 10 to 17 follow one day's
// newcomers through the week after.
std::vector<PlayerDay> PgStore::ActivityOfInstalls(std::int64_t gameId, std::int64_t fromInstallDay,
                                                   std::int64_t toInstallDay, std::int64_t fromDay,
                                                   std::int64_t toDay) {
  std::vector<PlayerDay> days;
  Read([&](PgConnection& db) {
    days = DayRows(db.Exec(
        "SELECT a.player_id, a.day, a.sessions, a.seconds, a.client_version, a.platform FROM "
        "activity_days a JOIN players p ON "
        "p.id = a.player_id WHERE p.game_id = $1 AND p.created_ms >= $2 AND p.created_ms < $3 "
        "AND a.day BETWEEN $4 AND $5 ORDER BY a.player_id, a.day",
        {gameId, fromInstallDay * kDayMs, (toInstallDay + 1) * kDayMs, fromDay, toDay}));
  });
  return days;
}

}  // namespace makiru::tracker
