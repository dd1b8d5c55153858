// The reports a player sends, and the read-out of them, in the PostgreSQL store. A report sent
// again by two processes at once is counted once: the first insert of its key wins, and the
// other transaction, held at the key until the first ends, finds it taken.

#include <algorithm>
#include <map>
#include <tuple>

#include "tracker/PgStore.h"
#include "tracker/StoreRows.h"

namespace makiru::tracker {
namespace {

// The addition is done in SQL on the stored value, so two uploads of one player that end together
// both add to the tally. An upload without repeats writes nothing here.
void CountDuplicates(PgConnection& db, std::int64_t playerId, std::int64_t duplicates) {
  if (duplicates == 0) return;
  db.Exec("UPDATE players SET duplicates_ignored = duplicates_ignored + $1 WHERE id = $2",
          {duplicates, playerId});
}

// Throws StoreError for an unknown player instead of giving a default, as the caller files ad
// counts under the game it gets back.
std::int64_t GameOfPlayer(PgConnection& db, std::int64_t playerId) {
  PgResult game = db.Exec("SELECT game_id FROM players WHERE id = $1", {playerId});
  if (game.Rows() == 0) throw StoreError("no player " + std::to_string(playerId));
  return game.Int64(0, 0);
}

// A sum of the read-out, held within what JSON readers take exactly; summed as numeric, so a
// store holding values from before they were checked gives its read-out rather than an
// overflow.
std::string Total(const std::string& expression) {
  // The sum over no rows is null, which coalesce turns into 0. The limits go on before the cast,
  // as a numeric too large for bigint would make the cast itself fail. The expression is pasted
  // into the SQL as it stands, so it must be text fixed in the code and never a value from
  // outside.
  return "least(greatest(coalesce(sum(" + expression +
         "), 0), -9007199254740991), 9007199254740991)::bigint";
}

}  // namespace

// An upload with an id is taken or refused as a whole. A second upload with id "u1" and 3 steps
// finds the id taken and gives counted 0, duplicates 3, without a look at the steps themselves. An
// upload without an id has nothing to be recognised by, so its steps are added each time.
Counted PgStore::AddProgress(std::int64_t playerId, const std::optional<std::string>& uploadId,
                             const std::vector<ProgressStep>& steps, std::int64_t receivedMs) {
  Counted result;
  Run([&](PgConnection& db) {
    // The body starts from an empty result, so if it is run again nothing from the earlier run
    // stays in the counts.
    result = {};
    // This comes before the check for a repeat, so a repeated upload marks the player as well.
    MarkActive(db, playerId, receivedMs);
    if (uploadId) {
      PgResult seen = db.Exec(
          "INSERT INTO progress_uploads (player_id, upload_id) VALUES ($1, $2) "
          "ON CONFLICT DO NOTHING",
          {playerId, *uploadId});
      // No row inserted means this player already has the upload id. The id is claimed in the same
      // transaction that adds the steps, so the two are kept or lost together.
      if (seen.Affected() == 0) {
        result.duplicates = static_cast<std::int64_t>(steps.size());
        CountDuplicates(db, playerId, result.duplicates);
        // Leaves the lambda only; AddProgress still returns the result with its duplicates.
        return;
      }
    }
    // The player's totals, and the totals of the day it was received on, which the level
    // funnel of a date range reads.
    const std::int64_t day = DayOf(receivedMs);
    // Steps with the same name and status within one upload add up: L001 with status 1, sent as 1
    // step of 95 seconds and 1 of 60, ends as a count of 2 and a duration of 155.
    for (const ProgressStep& step : steps) {
      // The cast to numeric lets the addition go past the range of an integer, so least() can hold
      // it at 2^53 - 1 rather than the statement failing.
      db.Exec(
          "INSERT INTO progress_totals AS t (player_id, step_name, status, step_count, "
          "step_duration) VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id, step_name, status) "
          "DO UPDATE SET step_count = least(t.step_count::numeric + excluded.step_count, "
          "9007199254740991), step_duration = least(t.step_duration::numeric + "
          "excluded.step_duration, 9007199254740991)",
          {playerId, step.stepName, step.status, step.stepCount, step.stepDuration});
      // The game id is read from the player's own row, so the caller need not know it. The day is
      // part of the key here: one step reported on two days makes two rows, but only one in
      // progress_totals.
      db.Exec(
          "INSERT INTO progress_days AS t (player_id, game_id, step_name, status, step_count, "
          "step_duration, day) SELECT id, game_id, $2, $3, $4, $5, $6 FROM players WHERE id = $1 "
          "ON CONFLICT (day, player_id, "
          "step_name, status) DO UPDATE SET step_count = least(t.step_count::numeric + "
          "excluded.step_count, 9007199254740991), step_duration = least(t.step_duration::numeric "
          "+ excluded.step_duration, 9007199254740991)",
          {playerId, step.stepName, step.status, step.stepCount, step.stepDuration, day});
    }
    result.counted = static_cast<std::int64_t>(steps.size());
  });
  return result;
}

// Equal records are first folded into one entry with a number of copies, which is then compared
// with the number stored. If the first upload carries a record twice, 2 are counted. A resend with
// three copies counts 1, reports 2 duplicates and raises the stored number to 3.
Counted PgStore::AddSessionRecords(std::int64_t playerId, const std::vector<SessionRecord>& records,
                                   std::int64_t receivedMs) {
  // A resend carries the records counted before, each as often as before, and perhaps newer
  // ones: a record counts as often as the most copies of it that one upload has carried.
  std::map<std::tuple<std::string, std::int64_t, std::string>,
           std::pair<std::int64_t, std::int64_t>>
      copies;  // record -> (copies in this upload, watch count)
  for (const SessionRecord& record : records) {
    // All three fields make up the record, so the same key with another duration or other
    // impressions is a record of its own.
    auto& entry = copies[{record.key, record.duration, record.impressions}];
    ++entry.first;
    entry.second = record.watchCount;
  }
  const std::int64_t today = DayOf(receivedMs);
  Counted result;
  Run([&](PgConnection& db) {
    result = {};
    MarkActive(db, playerId, receivedMs);
    // Sums are gathered per day, so AddActivity runs once for a day however many records fall on
    // it.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> activity;  // day -> sums
    // Looked up at the first record that needs it and then kept, so an upload without watched ads
    // never asks for the game.
    std::optional<std::int64_t> gameId;
    // The records go in their map's order, so two uploads of the same records lock them in the
    // same order and never wait for each other in a circle.
    for (const auto& [record, entry] : copies) {
      const auto& [key, duration, impressions] = record;
      const auto [now, watchCount] = entry;
      // These three starting values are those of a new record: nothing counted before, received
      // today, with the upload's own watch count. A row found in the table replaces them.
      std::int64_t before = 0;
      std::optional<std::int64_t> day = today;
      std::int64_t watched = watchCount;
      PgResult made = db.Exec(
          "INSERT INTO session_records (player_id, record_key, duration, impressions, "
          "watch_count, copies, received_day) VALUES ($1, $2, $3, $4, $5, $6, $7) "
          "ON CONFLICT DO NOTHING",
          {playerId, key, duration, impressions, watchCount, now, today});
      if (made.Affected() == 0) {
        // Counted before: its row, locked until this transaction ends, says how often. More
        // copies of a record count on the day it was first received.
        PgResult row = db.Exec(
            "SELECT copies, received_day, watch_count FROM session_records WHERE player_id = $1 "
            "AND record_key = $2 AND duration = $3 AND impressions = $4 FOR UPDATE",
            {playerId, key, duration, impressions});
        before = row.Int64(0, 0);
        day = row.OptionalInt64(0, 1);
        // The stored watch count, not the one just sent, decides below whether extra copies count
        // as ads.
        watched = row.Int64(0, 2);
        // The stored number only grows. An upload with 2 copies of a record stored with 3 leaves
        // the row as it is.
        if (now > before) {
          db.Exec(
              "UPDATE session_records SET copies = $5 WHERE player_id = $1 AND record_key = $2 "
              "AND duration = $3 AND impressions = $4",
              {playerId, key, duration, impressions, now});
        }
      }
      // A new record has at least one copy against 0 before, so only a stored record ends here,
      // with its copies in this upload all counted as duplicates.
      if (now <= before) {
        result.duplicates += now;
        continue;
      }
      // The two additions share out the upload's copies: with 3 now and 1 before, 2 are counted
      // and 1 is a duplicate.
      result.counted += now - before;
      result.duplicates += before;
      // A row without a received day still counts in the result, but there is no day to add its
      // activity or ads to.
      if (!day) continue;
      auto& [sessions, seconds] = activity[*day];
      sessions += now - before;
      // Only the extra copies bring seconds: a duration of 30 with 3 copies now and 1 before adds
      // 60.
      seconds += duration * (now - before);
      if (watched > 0) {
        if (!gameId) gameId = GameOfPlayer(db, playerId);
        AddAds(db, *gameId, *day, impressions, now - before);
      }
    }
    // Runs after the loop, when the sums of each day are complete.
    for (const auto& [day, sums] : activity)
      AddActivity(db, playerId, day, sums.first, sums.second);
    // Written in the same transaction as the records, so the player's tally cannot part from the
    // copies stored.
    CountDuplicates(db, playerId, result.duplicates);
  });
  return result;
}

// Each key is inserted by itself, and one that is already there, from an earlier call or from this
// same list, adds to the duplicates. The player is worked out from the key, as the caller gives
// only the game.
Counted PgStore::ConfirmSessionKeys(std::int64_t gameId, const std::vector<std::string>& keys) {
  Counted result;
  Run([&](PgConnection& db) {
    result = {};
    for (const std::string& key : keys) {
      std::optional<std::int64_t> player;
      // The number before the first underscore is taken as the player: "4_17" belongs to player 4.
      // A key with no underscore is kept without a player.
      if (std::size_t underscore = key.find('_'); underscore != std::string::npos) {
        try {
          player = std::stoll(key.substr(0, underscore));
        } catch (const std::exception&) {
          // std::stoll throws when there are no digits to read or the number is too large. The key
          // is still stored, with a null player, and so does not show up in the confirmed keys
          // that Report counts by player.
          player.reset();
        }
      }
      PgResult added = db.Exec(
          "INSERT INTO session_confirmations (game_id, record_key, player_id) VALUES ($1, $2, $3) "
          "ON CONFLICT DO NOTHING",
          {gameId, key, player});
      if (added.Affected() == 0) {
        ++result.duplicates;
      } else {
        ++result.counted;
      }
    }
  });
  return result;
}

// This report has no key to tell a repeat by, so each call inserts a row and adds one session to
// the day's activity.
void PgStore::AddLegacySession(std::int64_t playerId, const LegacySession& session,
                               std::int64_t receivedMs) {
  Run([&](PgConnection& db) {
    MarkActive(db, playerId, receivedMs);
    AddActivity(db, playerId, DayOf(receivedMs), 1, session.duration);
    db.Exec(
        "INSERT INTO legacy_sessions (player_id, duration, rewarded, interstitial, banner, "
        "est_banner, est_interstitial, est_rewarded, received_day) VALUES "
        "($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {playerId, session.duration, session.rewardedWatched, session.interstitialWatched,
         session.bannerWatched, session.estBannerRevenue, session.estInterstitialRevenue,
         session.estRewardedRevenue, DayOf(receivedMs)});
  });
}

// The newest value replaces the one before, while the reports are counted: "a" and then "b" leaves
// "b" with 2 reports. The same value sent twice also counts as 2.
void PgStore::SetAccountFact(std::int64_t playerId, AccountFact fact, const std::string& value) {
  Read([&](PgConnection& db) {
    db.Exec(
        "INSERT INTO account_facts AS f (player_id, fact, value, reports) VALUES ($1, $2, $3, 1) "
        "ON CONFLICT (player_id, fact) DO UPDATE SET value = excluded.value, "
        "reports = f.reports + 1",
        {playerId, FactName(fact), value});
  });
}

// Each report becomes a row of its own, with a null player when it came without one.
void PgStore::AddPerformance(std::int64_t gameId, const PerformanceReport& report) {
  Read([&](PgConnection& db) {
    db.Exec(
        "INSERT INTO performance_reports (game_id, player_id, device_model, device_os, "
        "quality_setting, initial_fps, final_fps, received_ms) VALUES "
        "($1, $2, $3, $4, $5, $6, $7, $8)",
        {gameId, report.playerId, report.deviceModel, report.deviceOs, report.qualitySetting,
         report.initialFps, report.finalFps, report.receivedMs});
  });
}

namespace {

// The text ends inside its WHERE clause, so callers can append a further condition or an order;
// their own parameters start at $2. PerformanceRows reads the columns by position, so a change of
// their order must be made in both.
constexpr const char* kPerformanceColumns =
    "SELECT device_model, device_os, quality_setting, initial_fps, final_fps, received_ms, "
    "player_id FROM performance_reports WHERE game_id = $1";

std::vector<PerformanceReport> PerformanceRows(const PgResult& rows) {
  std::vector<PerformanceReport> reports;
  for (int row = 0; row < rows.Rows(); ++row) {
    reports.push_back({rows.Text(row, 0), rows.Text(row, 1), rows.Int64(row, 2), rows.Int64(row, 3),
                       rows.Int64(row, 4), rows.Int64(row, 5), rows.OptionalInt64(row, 6)});
  }
  return reports;
}

}  // namespace

// The order by id is what gives the reports in the order they were stored.
std::vector<PerformanceReport> PgStore::PerformanceReports(std::int64_t gameId) {
  std::vector<PerformanceReport> reports;
  Read([&](PgConnection& db) {
    reports = PerformanceRows(db.Exec(std::string(kPerformanceColumns) + " ORDER BY id", {gameId}));
  });
  return reports;
}

// Gives nullopt when the player does not exist or belongs to another game; a player who has sent
// nothing still gets a report, with zero totals and empty lists.
std::optional<PlayerReport> PgStore::Report(std::int64_t gameId, std::int64_t playerId) {
  std::optional<PlayerReport> found;
  // One snapshot, so the read-out is one moment's state while the servers write.
  Run(
      [&](PgConnection& db) {
        found.reset();
        PgResult player = db.Exec(
            "SELECT advertiser_id, duplicates_ignored FROM players WHERE id = $1 AND "
            "game_id = $2",
            {playerId, gameId});
        if (player.Rows() == 0) return;
        // The report is built in place inside the optional, so what is filled in below is already
        // part of what gets returned.
        PlayerReport& report = found.emplace();
        report.advertiserId = player.OptionalText(0, 0);
        report.duplicatesIgnored = player.Int64(0, 1);

        // Each row is weighted by its copies: a duration of 30 stored with 2 copies gives 60
        // seconds. The cast keeps the product itself from overflowing. An aggregate without GROUP
        // BY gives one row even when nothing matches, so row 0 can be read unchecked.
        PgResult sessions =
            db.Exec("SELECT " + Total("duration::numeric * copies") + ", " + Total("copies") +
                        ", " + Total("watch_count::numeric * copies") +
                        " FROM session_records WHERE player_id = $1",
                    {playerId});
        report.sessionSeconds = sessions.Int64(0, 0);
        report.sessionRecords = sessions.Int64(0, 1);
        report.impressions = sessions.Int64(0, 2);

        PgResult legacy =
            db.Exec("SELECT count(*), " + Total("duration") + ", " + Total("rewarded") + ", " +
                        Total("interstitial") + ", " + Total("banner") + ", " +
                        Total("est_banner") + ", " + Total("est_interstitial") + ", " +
                        Total("est_rewarded") + " FROM legacy_sessions WHERE player_id = $1",
                    {playerId});
        report.legacyReports = legacy.Int64(0, 0);
        // The columns are passed by position, so their order in the query must stay that of the
        // fields: duration, the three watched counts, then the three estimates.
        report.legacyTotals = {legacy.Int64(0, 1), legacy.Int64(0, 2), legacy.Int64(0, 3),
                               legacy.Int64(0, 4), legacy.Int64(0, 5), legacy.Int64(0, 6),
                               legacy.Int64(0, 7)};
        // Both parts are capped already, but their sum may pass the limit again, hence the second
        // cap.
        report.sessionSeconds =
            std::min(report.sessionSeconds + report.legacyTotals.duration, kMaxTotal);
        report.sessionRecords += report.legacyReports;

        report.sessionKeysConfirmed =
            db.Exec(
                  "SELECT count(*) FROM session_confirmations WHERE game_id = $1 AND "
                  "player_id = $2",
                  {gameId, playerId})
                .Int64(0, 0);

        // The order makes the read-out of the same data come out the same each time.
        PgResult progress = db.Exec(
            "SELECT step_name, status, step_count, step_duration FROM progress_totals WHERE "
            "player_id = $1 ORDER BY step_name, status",
            {playerId});
        for (int row = 0; row < progress.Rows(); ++row) {
          report.progress.push_back({progress.Text(row, 0), progress.Int64(row, 1),
                                     progress.Int64(row, 2), progress.Int64(row, 3)});
        }

        // Facts are stored one row for each kind; AddFact gets the stored name to find the place
        // in the report.
        PgResult facts = db.Exec(
            "SELECT fact, value, reports FROM account_facts WHERE player_id = $1", {playerId});
        for (int row = 0; row < facts.Rows(); ++row) {
          AddFact(report, facts.Text(row, 0), facts.Text(row, 1), facts.Int64(row, 2));
        }

        report.performance = PerformanceRows(
            db.Exec(std::string(kPerformanceColumns) + " AND player_id = $2 ORDER BY id",
                    {gameId, playerId}));
      },
      "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  return found;
}

// A second install for the same game and device replaces all four fields, so a campaign left empty
// this time clears the earlier one.
void PgStore::SetCampaignInstall(std::int64_t gameId, const std::string& deviceId,
                                 const CampaignInstall& install) {
  Run([&](PgConnection& db) {
    // Asked first, so an unknown game gives an error that names it.
    if (db.Exec("SELECT 1 FROM games WHERE id = $1", {gameId}).Rows() == 0) {
      throw StoreError("there is no game " + std::to_string(gameId));
    }
    db.Exec(
        "INSERT INTO campaign_installs (game_id, device_id, media_source, campaign, ad_group, "
        "creative) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (game_id, device_id) DO UPDATE "
        "SET media_source = excluded.media_source, campaign = excluded.campaign, "
        "ad_group = excluded.ad_group, creative = excluded.creative",
        {gameId, deviceId, install.mediaSource, install.campaign, install.adGroup,
         install.creative});
  });
}

// Only the media source is read as always present; the other three may be null and then stay
// empty.
std::optional<CampaignInstall> PgStore::FindCampaignInstall(std::int64_t gameId,
                                                            const std::string& deviceId) {
  std::optional<CampaignInstall> install;
  Read([&](PgConnection& db) {
    PgResult row = db.Exec(
        "SELECT media_source, campaign, ad_group, creative FROM campaign_installs WHERE "
        "game_id = $1 AND device_id = $2",
        {gameId, deviceId});
    if (row.Rows() == 0) return;
    install = CampaignInstall{row.Text(0, 0), row.OptionalText(0, 1), row.OptionalText(0, 2),
                              row.OptionalText(0, 3)};
  });
  return install;
}

// True only for the call that inserted the row. When two processes ask for one device at once, the
// database lets a single insert through, so just one of them gets true.
bool PgStore::MarkConversionDataAsked(std::int64_t gameId, const std::string& deviceId) {
  bool first = false;
  Read([&](PgConnection& db) {
    first = db.Exec(
                  "INSERT INTO conversion_data_asked (game_id, device_id) VALUES ($1, $2) "
                  "ON CONFLICT DO NOTHING",
                  {gameId, deviceId})
                .Affected() == 1;
  });
  return first;
}

}  // namespace makiru::tracker
