// The reports a player sends, and the read-out of them, in the SQLite store.

#include <algorithm>
#include <map>
#include <tuple>

#include "tracker/SqliteStatement.h"
#include "tracker/SqliteStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// A sum of the read-out, held within what JSON readers take exactly (2^53). total() adds in
// floating point, exact below that bound, and never fails on an overflow the way sum() does: a
// store that took unchecked values before they were checked still gives its read-out.
std::string Total(const std::string& expression) {
  // The result is never NULL: total() gives 0.0 over no rows, which the cast turns into 0, so
  // callers can read it as an integer unchecked. A sum of 1e17 comes out as 9007199254740991. The
  // expression is pasted into the SQL as it stands, so it must be a column expression written in
  // the code, not input.
  return "CAST(max(min(total(" + expression +
         "), 9007199254740991), -9007199254740991) AS INTEGER)";
}

// Adds to the running total that Report reads back as duplicatesIgnored. Callers run it inside
// their own transaction, so the total moves together with the upload it describes.
void CountDuplicates(sqlite3* db, std::int64_t playerId, std::int64_t duplicates) {
  if (duplicates == 0) return;
  SqliteStatement count(
      db, "UPDATE players SET duplicates_ignored = duplicates_ignored + ? WHERE id = ?");
  count.Bind(1, duplicates).Bind(2, playerId).Run();
}

// A missing player ends the caller's work with StoreError before its commit, rather than letting
// rows be written under a made-up game.
std::int64_t GameOfPlayer(SqliteStatementCache& cache, std::int64_t playerId) {
  SqliteStatement game(cache, "SELECT game_id FROM players WHERE id = ?");
  if (!game.Bind(1, playerId).Step()) throw StoreError("no player " + std::to_string(playerId));
  return game.Int64(0);
}

}  // namespace

// The upload id is claimed first and the steps are added after it, in one transaction, so an id is
// not kept without its steps. An upload without an id is always counted, as there is nothing to
// recognise a resend by.
Counted SqliteStore::AddProgress(std::int64_t playerId, const std::optional<std::string>& uploadId,
                                 const std::vector<ProgressStep>& steps, std::int64_t receivedMs) {
  // The lock is held to the end of the call because the connection, its cached statements and the
  // sqlite3_changes() count are shared between threads.
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  MarkActive(playerId, receivedMs);
  Counted result;
  if (uploadId) {
    SqliteStatement seen(*_cache,
                         "INSERT INTO progress_uploads (player_id, upload_id) VALUES (?, ?) "
                         "ON CONFLICT DO NOTHING");
    seen.Bind(1, playerId).Bind(2, *uploadId).Run();
    // Zero changes means the insert met an existing row, so this player has sent the upload id
    // before. The count belongs to the latest write on the connection, so it must be read before
    // any other statement writes.
    if (sqlite3_changes(_db.get()) == 0) {
      result.duplicates = static_cast<std::int64_t>(steps.size());
      CountDuplicates(_db.get(), playerId, result.duplicates);
      // The commit is needed here too: it keeps the duplicates count although none of the steps
      // are added.
      transaction.Commit();
      return result;
    }
  }
  // The player's totals, and the totals of the day it was received on, which the level funnel
  // of a date range reads.
  SqliteStatement total(*_cache,
                        "INSERT INTO progress_totals (player_id, step_name, status, step_count, "
                        "step_duration) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET "
                        "step_count = min(step_count + excluded.step_count, 9007199254740991), "
                        "step_duration = min(step_duration + excluded.step_duration, "
                        "9007199254740991)");
  // The day and game_id columns come last so that parameters 1 to 5 mean the same in both
  // statements and one loop can bind them. Sums are capped as in the totals: 9007199254740990 plus
  // 5 is stored as 9007199254740991.
  SqliteStatement day(*_cache,
                      "INSERT INTO progress_days (player_id, step_name, status, step_count, "
                      "step_duration, day, game_id) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO "
                      "UPDATE SET step_count = min(step_count + excluded.step_count, "
                      "9007199254740991), step_duration = min(step_duration + "
                      "excluded.step_duration, 9007199254740991)");
  std::int64_t gameId = GameOfPlayer(*_cache, playerId);
  for (const ProgressStep& step : steps) {
    for (SqliteStatement* add : {&total, &day}) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset, so from
      // the second step on this reset is what makes the binding possible.
      add->Reset();
      add->Bind(1, playerId)
          .Bind(2, step.stepName)
          .Bind(3, step.status)
          .Bind(4, step.stepCount)
          .Bind(5, step.stepDuration);
    }
    // A step name and status that come twice in one upload are summed, since the second insert
    // takes the conflict branch.
    total.Run();
    day.Bind(6, DayOf(receivedMs)).Bind(7, gameId).Run();
  }
  // This counts entries of the upload, not the step counts inside them: three steps with a
  // stepCount of 10 each give 3.
  result.counted = static_cast<std::int64_t>(steps.size());
  transaction.Commit();
  return result;
}

Counted SqliteStore::AddSessionRecords(std::int64_t playerId,
                                       const std::vector<SessionRecord>& records,
                                       std::int64_t receivedMs) {
  // A resend carries the records counted before, each as often as before, and perhaps newer
  // ones: a record counts as often as the most copies of it that one upload has carried.
  std::map<std::tuple<std::string, std::int64_t, std::string>,
           std::pair<std::int64_t, std::int64_t>>
      copies;  // record -> (copies in this upload, watch count)
  // Equal records are gathered before the lock is taken, so other threads do not wait for it. A
  // new map entry starts at (0, 0), so the first copy makes its count 1.
  for (const SessionRecord& record : records) {
    auto& entry = copies[{record.key, record.duration, record.impressions}];
    ++entry.first;
    entry.second = record.watchCount;
  }
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  MarkActive(playerId, receivedMs);
  Counted result;
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> activity;  // day -> sums
  // Looked up at the first record that has adverts to add, then reused for the rest of the upload.
  std::optional<std::int64_t> gameId;
  for (const auto& [record, entry] : copies) {
    const auto& [key, duration, impressions] = record;
    SqliteStatement find(*_cache,
                         "SELECT copies, received_day, watch_count FROM session_records WHERE "
                         "player_id = ? AND record_key = ? AND duration = ? AND impressions = ?");
    find.Bind(1, playerId).Bind(2, key).Bind(3, duration).Bind(4, impressions);
    bool found = find.Step();
    // With 1 copy stored and 3 in this upload, 2 are counted, 1 is a duplicate and the stored
    // number becomes 3. A later upload with 2 copies counts nothing and adds 2 duplicates.
    std::int64_t before = found ? find.Int64(0) : 0;
    // More copies of a record count on the day it was first received.
    std::optional<std::int64_t> day = found ? find.OptionalInt64(1) : DayOf(receivedMs);
    std::int64_t watched = found ? find.Int64(2) : entry.second;
    std::int64_t now = entry.first;
    if (now > before) {
      // The conflict branch sets copies to this upload's number instead of adding to it, and
      // leaves watch_count and received_day as first stored. Today's day, bound as parameter 7,
      // therefore matters for new records only.
      SqliteStatement write(
          *_cache,
          "INSERT INTO session_records (player_id, record_key, duration, impressions, watch_count, "
          "copies, received_day) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET "
          "copies = excluded.copies");
      write.Bind(1, playerId)
          .Bind(2, key)
          .Bind(3, duration)
          .Bind(4, impressions)
          .Bind(5, entry.second)
          .Bind(6, now)
          .Bind(7, DayOf(receivedMs))
          .Run();
      result.counted += now - before;
      result.duplicates += before;
      // A stored row may have no received day. Its new copies still count in the result, but there
      // is no day to credit with sessions, seconds or adverts.
      if (day) {
        auto& [sessions, seconds] = activity[*day];
        sessions += now - before;
        // Only the new copies add time: a record of 60 seconds going from 1 copy to 3 adds 120.
        seconds += duration * (now - before);
        if (watched > 0) {
          if (!gameId) gameId = GameOfPlayer(*_cache, playerId);
          AddAds(*_cache, *gameId, *day, impressions, now - before);
        }
      }
    } else {
      result.duplicates += now;
    }
  }
  // The sums are gathered per day first, so a day is written once however many records fall on it.
  // One upload can touch several days, because extra copies go to the day of their first receipt.
  for (const auto& [day, sums] : activity) AddActivity(playerId, day, sums.first, sums.second);
  CountDuplicates(_db.get(), playerId, result.duplicates);
  transaction.Commit();
  return result;
}

// A key that comes twice in the list is a duplicate the second time, just like one confirmed by an
// earlier call. Duplicates are returned to the caller but not added to the players' own duplicates
// totals.
Counted SqliteStore::ConfirmSessionKeys(std::int64_t gameId, const std::vector<std::string>& keys) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  Counted result;
  for (const std::string& key : keys) {
    std::optional<std::int64_t> player;
    // The player is the number before the first underscore: "42_1700000000" belongs to player 42.
    if (std::size_t underscore = key.find('_'); underscore != std::string::npos) {
      try {
        player = std::stoll(key.substr(0, underscore));
      } catch (const std::exception&) {
        // std::stoll throws when there are no digits to read or the number does not fit 64 bits.
        // The key is still stored, with a NULL player, so it is recognised when it comes again but
        // appears in no player's report.
        player.reset();
      }
    }
    SqliteStatement add(*_cache,
                        "INSERT INTO session_confirmations (game_id, record_key, player_id) "
                        "VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
    add.Bind(1, gameId).Bind(2, key).BindOrNull(3, player).Run();
    if (sqlite3_changes(_db.get()) == 0) {
      ++result.duplicates;
    } else {
      ++result.counted;
    }
  }
  transaction.Commit();
  return result;
}

// Legacy reports carry nothing to recognise a resend by, so each call adds a row and counts as one
// session.
void SqliteStore::AddLegacySession(std::int64_t playerId, const LegacySession& session,
                                   std::int64_t receivedMs) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  MarkActive(playerId, receivedMs);
  // The activity and the row below use the same receipt time and transaction, so the daily figures
  // and the player's report agree on this session.
  AddActivity(playerId, DayOf(receivedMs), 1, session.duration);
  SqliteStatement add(*_cache,
                      "INSERT INTO legacy_sessions (player_id, duration, rewarded, interstitial, "
                      "banner, est_banner, est_interstitial, est_rewarded, received_day) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  add.Bind(1, playerId)
      .Bind(2, session.duration)
      .Bind(3, session.rewardedWatched)
      .Bind(4, session.interstitialWatched)
      .Bind(5, session.bannerWatched)
      .Bind(6, session.estBannerRevenue)
      .Bind(7, session.estInterstitialRevenue)
      .Bind(8, session.estRewardedRevenue)
      .Bind(9, DayOf(receivedMs))
      .Run();
  transaction.Commit();
}

void SqliteStore::SetAccountFact(std::int64_t playerId, AccountFact fact,
                                 const std::string& value) {
  std::lock_guard lock(_mutex);
  // The reports on the right is the stored row's number, so it goes 1, 2, 3 even when the value
  // stays the same. A single statement is atomic in SQLite, so no explicit transaction is opened.
  SqliteStatement set(*_cache,
                      "INSERT INTO account_facts (player_id, fact, value, reports) VALUES "
                      "(?, ?, ?, 1) ON CONFLICT DO UPDATE SET value = excluded.value, "
                      "reports = reports + 1");
  // The fact is stored under its FactName text, which Report passes to AddFact when reading.
  // Changing a name would cut off the rows already stored under the old one.
  set.Bind(1, playerId).Bind(2, std::string_view(FactName(fact))).Bind(3, value).Run();
}

void SqliteStore::AddPerformance(std::int64_t gameId, const PerformanceReport& report) {
  std::lock_guard lock(_mutex);
  // Reports are appended, never merged. One without a player gets a NULL player_id:
  // PerformanceReports returns it, while a player's Report cannot match it.
  SqliteStatement add(*_cache,
                      "INSERT INTO performance_reports (game_id, player_id, device_model, "
                      "device_os, quality_setting, initial_fps, final_fps, received_ms) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?)");
  add.Bind(1, gameId)
      .BindOrNull(2, report.playerId)
      .Bind(3, report.deviceModel)
      .Bind(4, report.deviceOs)
      .Bind(5, report.qualitySetting)
      .Bind(6, report.initialFps)
      .Bind(7, report.finalFps)
      .Bind(8, report.receivedMs)
      .Run();
}

namespace {

// The text ends in its WHERE clause so that callers can append a further condition or an ORDER BY.
// ReadPerformance reads the columns by position, so the two must change together.
constexpr const char* kPerformanceColumns =
    "SELECT device_model, device_os, quality_setting, initial_fps, final_fps, received_ms, "
    "player_id FROM performance_reports WHERE game_id = ?";

// The values fill PerformanceReport in the order its members are declared, which is why player_id
// is selected last.
PerformanceReport ReadPerformance(const SqliteStatement& row) {
  return {row.Text(0),  row.Text(1),  row.Int64(2),        row.Int64(3),
          row.Int64(4), row.Int64(5), row.OptionalInt64(6)};
}

}  // namespace

std::vector<PerformanceReport> SqliteStore::PerformanceReports(std::int64_t gameId) {
  std::lock_guard lock(_mutex);
  SqliteStatement all(*_cache, std::string(kPerformanceColumns) + " ORDER BY id");
  all.Bind(1, gameId);
  std::vector<PerformanceReport> reports;
  while (all.Step()) reports.push_back(ReadPerformance(all));
  return reports;
}

std::optional<PlayerReport> SqliteStore::Report(std::int64_t gameId, std::int64_t playerId) {
  std::lock_guard lock(_mutex);
  // One read transaction, so the read-out is one moment's state while the server writes.
  SqliteExecute(_db.get(), "BEGIN");
  // Ends the transaction on every way out, including the early return and exceptions. Being
  // declared before the statements, it is destroyed after them. The plain sqlite3_exec reports
  // failure by a return code, ignored here, so the destructor does not throw.
  struct End {
    sqlite3* db;
    ~End() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } end{_db.get()};

  // Several queries below go by player id alone, so this is the check that keeps a player of
  // another game from being reported under this one.
  SqliteStatement player(*_cache,
                         "SELECT advertiser_id, duplicates_ignored FROM players WHERE id = ? AND "
                         "game_id = ?");
  if (!player.Bind(1, playerId).Bind(2, gameId).Step()) return std::nullopt;
  PlayerReport report;
  // This is the handshake's advertiser id, set before the account facts are read so that a
  // reported one can take its place.
  report.advertiserId = player.OptionalText(0);
  report.duplicatesIgnored = player.Int64(1);

  // Each row stands for several equal records, so its values are multiplied by copies: 60 seconds
  // with 2 impressions and 3 copies add 180 seconds, 3 records and 6 impressions.
  SqliteStatement sessions(*_cache, "SELECT " + Total("duration * copies") + ", " +
                                        Total("copies") + ", " + Total("watch_count * copies") +
                                        " FROM session_records WHERE player_id = ?");
  // An aggregate query without GROUP BY gives exactly one row, even for a player with no records,
  // so the result of Step needs no check.
  sessions.Bind(1, playerId).Step();
  report.sessionSeconds = sessions.Int64(0);
  report.sessionRecords = sessions.Int64(1);
  report.impressions = sessions.Int64(2);

  SqliteStatement legacy(*_cache, "SELECT count(*), " + Total("duration") + ", " +
                                      Total("rewarded") + ", " + Total("interstitial") + ", " +
                                      Total("banner") + ", " + Total("est_banner") + ", " +
                                      Total("est_interstitial") + ", " + Total("est_rewarded") +
                                      " FROM legacy_sessions WHERE player_id = ?");
  legacy.Bind(1, playerId).Step();
  report.legacyReports = legacy.Int64(0);
  // Column 0 is the row count, so the totals start at 1. Their order must follow the members of
  // LegacySession.
  report.legacyTotals = {legacy.Int64(1), legacy.Int64(2), legacy.Int64(3), legacy.Int64(4),
                         legacy.Int64(5), legacy.Int64(6), legacy.Int64(7)};
  // Both parts are already capped, but their sum can pass the limit again, so it is held to
  // kMaxTotal once more.
  report.sessionSeconds = std::min(report.sessionSeconds + report.legacyTotals.duration, kMaxTotal);
  // A legacy report describes one session, so the number of reports is added to the number of
  // records.
  report.sessionRecords += report.legacyReports;

  SqliteStatement confirmed(*_cache,
                            "SELECT count(*) FROM session_confirmations WHERE game_id = ? AND "
                            "player_id = ?");
  confirmed.Bind(1, gameId).Bind(2, playerId).Step();
  report.sessionKeysConfirmed = confirmed.Int64(0);

  SqliteStatement progress(*_cache,
                           "SELECT step_name, status, step_count, step_duration FROM "
                           "progress_totals WHERE player_id = ? ORDER BY step_name, status");
  progress.Bind(1, playerId);
  while (progress.Step()) {
    report.progress.push_back(
        {progress.Text(0), progress.Int64(1), progress.Int64(2), progress.Int64(3)});
  }

  SqliteStatement facts(*_cache,
                        "SELECT fact, value, reports FROM account_facts WHERE player_id = ?");
  facts.Bind(1, playerId);
  while (facts.Step()) AddFact(report, facts.Text(0), facts.Text(1), facts.Int64(2));

  SqliteStatement performance(*_cache,
                              std::string(kPerformanceColumns) + " AND player_id = ? ORDER BY id");
  performance.Bind(1, gameId).Bind(2, playerId);
  while (performance.Step()) report.performance.push_back(ReadPerformance(performance));
  return report;
}

void SqliteStore::SetCampaignInstall(std::int64_t gameId, const std::string& deviceId,
                                     const CampaignInstall& install) {
  std::lock_guard lock(_mutex);
  SqliteTransaction transaction(_db.get());
  // Checked in the same transaction as the write, so an unknown game gives a clear StoreError.
  SqliteStatement exists(*_cache, "SELECT 1 FROM games WHERE id = ?");
  if (!exists.Bind(1, gameId).Step()) {
    throw StoreError("there is no game " + std::to_string(gameId));
  }
  // A second call for the device replaces the whole install: a campaign, ad group or creative left
  // empty overwrites the stored one with NULL.
  SqliteStatement set(*_cache,
                      "INSERT INTO campaign_installs (game_id, device_id, media_source, campaign, "
                      "ad_group, creative) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET "
                      "media_source = excluded.media_source, campaign = excluded.campaign, "
                      "ad_group = excluded.ad_group, creative = excluded.creative");
  set.Bind(1, gameId)
      .Bind(2, deviceId)
      .Bind(3, install.mediaSource)
      .BindOrNull(4, install.campaign)
      .BindOrNull(5, install.adGroup)
      .BindOrNull(6, install.creative)
      .Run();
  transaction.Commit();
}

std::optional<CampaignInstall> SqliteStore::FindCampaignInstall(std::int64_t gameId,
                                                                const std::string& deviceId) {
  std::lock_guard lock(_mutex);
  SqliteStatement find(*_cache,
                       "SELECT media_source, campaign, ad_group, creative FROM campaign_installs "
                       "WHERE game_id = ? AND device_id = ?");
  // No row means that the device was never set up as a campaign install, which callers take as
  // organic.
  if (!find.Bind(1, gameId).Bind(2, deviceId).Step()) return std::nullopt;
  return CampaignInstall{find.Text(0), find.OptionalText(1), find.OptionalText(2),
                         find.OptionalText(3)};
}

bool SqliteStore::MarkConversionDataAsked(std::int64_t gameId, const std::string& deviceId) {
  std::lock_guard lock(_mutex);
  // The insert is test and mark in one step, so of two requests arriving together, even in
  // different server processes, only one is told it was first. A separate SELECT beforehand would
  // lose that.
  SqliteStatement mark(*_cache,
                       "INSERT INTO conversion_data_asked (game_id, device_id) VALUES (?, ?) "
                       "ON CONFLICT DO NOTHING");
  mark.Bind(1, gameId).Bind(2, deviceId).Run();
  return sqlite3_changes(_db.get()) == 1;
}

}  // namespace makiru::tracker
