#pragma once
// Everything the server remembers, behind one narrow interface: the games with their secret
// digests and settings, the players found by game and device id, what each player reported,
// the quality levels per device model, the installs set up as campaign installs, and the fault
// the server is told to show.
//
//   auto store = OpenStore("tracker.db");   // or OpenStore("postgresql://...")
//   store->AddGame(7, SecretDigest::Make(secret));
//   std::int64_t player = store->FindOrCreatePlayer(7, facts, nowMs);
//
// Every call is one transaction and leaves nothing cached behind it, so any number of server
// processes may share one store (PgStore in place of SqliteStore for more than one machine),
// and a change made by an admin command reaches a running server at its next
// request. A store is used from the server's worker threads at once: implementations are
// thread-safe. Failures of the store itself throw StoreError.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tracker/Fault.h"
#include "tracker/SecretKey.h"

namespace makiru::tracker {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AbTest {
  std::int64_t id = 0;
  std::int64_t group = 0;
  bool operator==(const AbTest&) const = default;
};

struct Game {
  std::int64_t id = 0;
  SecretDigest secret;
  std::string gameSettings = "{}";            // a JSON text, sent as it stands
  std::optional<std::string> remoteSettings;  // a JSON text; no "settings" member without it
  std::optional<AbTest> abTest;
};

// What a handshake tells about the device; kept with the player, newest first.
struct DeviceFacts {
  std::string deviceId;
  std::int64_t platform = 0;
  std::string deviceModel;
  std::string deviceOs;
  std::string language;
  std::string clientVersion;
  std::int64_t userAge = 0;
  std::optional<std::string> advertiserId;
};

// A change to a game; members left empty stay as they are. Every change of the settings is
// kept as a settings version, with who made it.
struct GameChange {
  std::optional<std::string> gameSettings;
  std::optional<std::optional<std::string>> remoteSettings;  // nullopt inside: remove them
  std::optional<std::optional<AbTest>> abTest;               // nullopt inside: no AB test
  std::string changedBy = "command line";
  std::int64_t changedMs = 0;
};

// The game's settings as one change left them.
struct SettingsVersion {
  std::int64_t version = 0;  // 1, 2, ... per game
  std::string changedBy;
  std::int64_t changedMs = 0;
  std::string gameSettings;
  std::optional<std::string> remoteSettings;
  std::string qualityLevels = "{}";  // a JSON object: the level per device model
  // The experiment running after the change, a JSON object {"id": N, "groups": [{"name",
  // "weight", "settings"}]} with each group's settings as their stored text; nothing for none.
  std::optional<std::string> experiment;
};

// One step total of a progress upload: count and seconds of a step that ended with a status.
struct ProgressStep {
  std::string stepName;
  std::int64_t status = 0;
  std::int64_t stepCount = 0;
  std::int64_t stepDuration = 0;
  bool operator==(const ProgressStep&) const = default;
};

// One packed session record. A record is known by all three of its texts: two records packed in
// the same second share their key but not their duration or impressions.
struct SessionRecord {
  std::string key;
  std::int64_t duration = 0;
  std::string impressions;      // the JSON text as the client sent it
  std::int64_t watchCount = 0;  // the impressions it holds
};

struct LegacySession {
  std::int64_t duration = 0;
  std::int64_t rewardedWatched = 0;
  std::int64_t interstitialWatched = 0;
  std::int64_t bannerWatched = 0;
  std::int64_t estBannerRevenue = 0;
  std::int64_t estInterstitialRevenue = 0;
  std::int64_t estRewardedRevenue = 0;
};

struct PerformanceReport {
  std::string deviceModel;
  std::string deviceOs;
  std::int64_t qualitySetting = 0;
  std::int64_t initialFps = 0;
  std::int64_t finalFps = 0;
  std::int64_t receivedMs = 0;
  std::optional<std::int64_t> playerId;  // when the request named one
};

// The facts the account reports set: each report replaces the one before, so a resend changes
// nothing. Values are kept as the texts the endpoint makes of them.
enum class AccountFact { Attribution, PushToken, AbTest, AdvertiserId };

struct Counted {
  std::int64_t counted = 0;
  std::int64_t duplicates = 0;  // recognised as sent before and not counted again
};

// A campaign install as the attribution service knows it; a device without one is organic.
struct CampaignInstall {
  std::string mediaSource;
  std::optional<std::string> campaign;
  std::optional<std::string> adGroup;
  std::optional<std::string> creative;
};

// What `makiru-tracker report` prints about one player.
struct PlayerReport {
  std::int64_t sessionSeconds = 0;
  std::int64_t sessionRecords = 0;
  std::int64_t sessionKeysConfirmed = 0;
  std::int64_t impressions = 0;
  LegacySession legacyTotals;  // summed over the legacy session reports
  std::int64_t legacyReports = 0;
  std::vector<ProgressStep> progress;  // totals per step name and status
  std::optional<std::string> attribution;
  std::optional<std::string> pushToken;
  std::optional<std::string> abTest;
  std::optional<std::string> advertiserId;  // reported, else the handshake's
  std::int64_t attributionReports = 0;
  std::int64_t pushTokenReports = 0;
  std::int64_t abTestReports = 0;
  std::int64_t advertiserIdReports = 0;
  std::vector<PerformanceReport> performance;
  std::int64_t duplicatesIgnored = 0;
};

// A maker's account on the console. The password is kept only as its Argon2id hash text.
enum class ConsoleRole { Viewer, Editor };

struct ConsoleAccount {
  std::string user;
  std::string passwordHash;
  ConsoleRole role = ConsoleRole::Editor;
  std::vector<std::int64_t> games;  // the games granted, ascending
};

// A console session as the store knows it: by the SHA-256 digest of its cookie, never the
// cookie itself.
struct ConsoleSession {
  std::string user;
  std::int64_t createdMs = 0;
  std::int64_t lastSeenMs = 0;
};

// Days are UTC days of the server's receipt time, counted from 1970-01-01 (day 0).
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t DayOf(std::int64_t ms) {
  return ms >= 0 ? ms / kDayMs : (ms - kDayMs + 1) / kDayMs;
}

// What one player did on one day: a day with a handshake or a report is an active day; the
// sessions and seconds are those of the session records and legacy reports received that day.
// The client is the one the player ran that day: the version and platform of the day's last
// handshake, else the player's latest when the day's first report came (empty and 0 where the
// store does not know it).
struct PlayerDay {
  std::int64_t playerId = 0;
  std::int64_t day = 0;
  std::int64_t sessions = 0;
  std::int64_t seconds = 0;
  std::string clientVersion;
  std::int64_t platform = 0;
  bool operator==(const PlayerDay&) const = default;
};

// How many players were installed on a day with one client (the client of their install day).
struct ClientInstalls {
  std::int64_t day = 0;
  std::string clientVersion;
  std::int64_t platform = 0;
  std::int64_t players = 0;
  bool operator==(const ClientInstalls&) const = default;
};

// A player of a game as the figures see it: the day of the first handshake and the campaign
// the device's install came from, if any.
struct PlayerInstall {
  std::int64_t playerId = 0;
  std::int64_t installDay = 0;
  std::optional<CampaignInstall> campaign;
};

// The impressions of the session records received on one day, as the client sent them.
// Advert impressions and revenue of a game's day by format and network, added as the session
// records arrive; a format of nothing counts the day's impression lists that could not be read.
struct AdDay {
  std::int64_t day = 0;
  std::optional<std::string> format;  // nothing: the row of unreadable lists
  std::string network;
  std::int64_t impressions = 0;  // for the unreadable row: the lists
  double revenue = 0;
};

struct PlayerProgressTotal {
  std::int64_t playerId = 0;
  ProgressStep step;
};

// The steps of a player's progress uploads received on one day, summed per step name and
// status.
struct PlayerProgressDay {
  std::int64_t playerId = 0;
  std::int64_t day = 0;
  ProgressStep step;
  bool operator==(const PlayerProgressDay&) const = default;
};

// A group of a server-side experiment: its name, its weight (only the ratios count) and the
// JSON merge patch its players get over the game's remote settings (a JSON object text).
struct ExperimentGroup {
  std::string name;
  double weight = 0;
  std::string settings = "{}";
  bool operator==(const ExperimentGroup&) const = default;
};

// An experiment of a game, by its id (unique within the game); the first group is the control.
// It runs from its start until it is stopped, and at most one experiment of a game runs.
struct Experiment {
  std::int64_t gameId = 0;
  std::int64_t id = 0;
  std::vector<ExperimentGroup> groups;
  bool newPlayersOnly = false;  // only players made at or after the start take part
  std::int64_t startedMs = 0;
  std::optional<std::int64_t> stoppedMs;
};

// A player's group in an experiment (its position, 0 the control) as it was first assigned,
// and whether the client's AB test report matched it (nothing before a report).
struct ExperimentAssignment {
  std::int64_t playerId = 0;
  std::int64_t group = 0;
  std::int64_t assignedMs = 0;
  std::optional<bool> reportMatched;
};

class Store {
 public:
  virtual ~Store() = default;

  // Throws StoreError when the game exists.
  virtual void AddGame(std::int64_t id, const SecretDigest& secret) = 0;
  virtual std::optional<Game> FindGame(std::int64_t id) = 0;
  // Throws StoreError when there is no such game.
  virtual void ChangeGame(std::int64_t id, const GameChange& change) = 0;

  // The player of this device in this game, made on its first handshake. Ids are never 0.
  virtual std::int64_t FindOrCreatePlayer(std::int64_t gameId, const DeviceFacts& facts,
                                          std::int64_t nowMs) = 0;
  virtual bool HasPlayer(std::int64_t gameId, std::int64_t playerId) = 0;

  // The level set for the model, else the one set for every model ("*"), else nothing.
  virtual std::optional<int> QualityLevel(std::int64_t gameId, const std::string& model) = 0;
  // Kept as a settings version too, with who made the change and when.
  virtual void SetQualityLevel(std::int64_t gameId, const std::string& model, int level,
                               const std::string& changedBy, std::int64_t changedMs) = 0;

  // A progress upload. With an upload id, an upload seen before is not counted again.
  // Reports are kept with the time they were received (receivedMs), which gives their day.
  virtual Counted AddProgress(std::int64_t playerId, const std::optional<std::string>& uploadId,
                              const std::vector<ProgressStep>& steps, std::int64_t receivedMs) = 0;
  // Records of a session upload; each record counts as often as it comes in one upload, and a
  // resend of records counted before counts nothing.
  virtual Counted AddSessionRecords(std::int64_t playerId,
                                    const std::vector<SessionRecord>& records,
                                    std::int64_t receivedMs) = 0;
  // The confirmation of session records taken, by their keys ("PLAYER_SECONDS").
  virtual Counted ConfirmSessionKeys(std::int64_t gameId, const std::vector<std::string>& keys) = 0;
  virtual void AddLegacySession(std::int64_t playerId, const LegacySession& session,
                                std::int64_t receivedMs) = 0;
  virtual void SetAccountFact(std::int64_t playerId, AccountFact fact,
                              const std::string& value) = 0;
  virtual void AddPerformance(std::int64_t gameId, const PerformanceReport& report) = 0;
  // Every performance report of the game, with a player or without, oldest first.
  virtual std::vector<PerformanceReport> PerformanceReports(std::int64_t gameId) = 0;
  virtual std::optional<PlayerReport> Report(std::int64_t gameId, std::int64_t playerId) = 0;

  // Throws StoreError when there is no such game.
  virtual void SetCampaignInstall(std::int64_t gameId, const std::string& deviceId,
                                  const CampaignInstall& install) = 0;
  virtual std::optional<CampaignInstall> FindCampaignInstall(std::int64_t gameId,
                                                             const std::string& deviceId) = 0;
  // True the first time a device of the game asks for its conversion data, false after.
  virtual bool MarkConversionDataAsked(std::int64_t gameId, const std::string& deviceId) = 0;

  // The settings versions of a game, newest first.
  virtual std::vector<SettingsVersion> SettingsVersions(std::int64_t gameId) = 0;

  // Console accounts. AddAccount throws StoreError when the user exists; RemoveAccount ends
  // the account's sessions and grants and says whether there was one; GrantGame throws when
  // there is no such user or game.
  virtual void AddAccount(const ConsoleAccount& account) = 0;
  virtual bool RemoveAccount(const std::string& user) = 0;
  virtual std::optional<ConsoleAccount> FindAccount(const std::string& user) = 0;
  virtual std::vector<ConsoleAccount> Accounts() = 0;
  virtual void GrantGame(const std::string& user, std::int64_t gameId) = 0;

  // Console sessions, by the digest of their cookie.
  virtual void AddConsoleSession(const std::string& tokenDigest, const std::string& user,
                                 std::int64_t nowMs) = 0;
  virtual std::optional<ConsoleSession> FindConsoleSession(const std::string& tokenDigest) = 0;
  virtual void TouchConsoleSession(const std::string& tokenDigest, std::int64_t nowMs) = 0;
  virtual void EndConsoleSession(const std::string& tokenDigest) = 0;

  // Failed logins, kept so that every server process sees them; older ones may be dropped.
  virtual void AddLoginFailure(const std::string& user, const std::string& peer,
                               std::int64_t nowMs) = 0;
  // The failures since sinceMs: for the user, and from the peer.
  virtual std::pair<std::int64_t, std::int64_t> LoginFailuresSince(const std::string& user,
                                                                   const std::string& peer,
                                                                   std::int64_t sinceMs) = 0;

  // Figures' raw material. Every player of the game, by id.
  virtual std::vector<PlayerInstall> Installs(std::int64_t gameId) = 0;
  // The players installed within [fromDay, toDay], by id: the cohorts' figures read only these.
  virtual std::vector<PlayerInstall> InstallsBetween(std::int64_t gameId, std::int64_t fromDay,
                                                     std::int64_t toDay) = 0;
  // How many players the game has, and how many were installed on each day of the range (by
  // day; days without an install left out).
  virtual std::int64_t PlayerCount(std::int64_t gameId) = 0;
  // The player of the game on that device, if it has one.
  virtual std::optional<std::int64_t> PlayerOfDevice(std::int64_t gameId,
                                                     const std::string& deviceId) = 0;
  virtual std::vector<std::pair<std::int64_t, std::int64_t>> InstallsPerDay(std::int64_t gameId,
                                                                            std::int64_t fromDay,
                                                                            std::int64_t toDay) = 0;
  // The same by the client the players ran on their install day, by day, version and platform.
  virtual std::vector<ClientInstalls> InstallsPerDayByClient(std::int64_t gameId,
                                                             std::int64_t fromDay,
                                                             std::int64_t toDay) = 0;
  // Active days of the game's players within [fromDay, toDay], by player and day.
  virtual std::vector<PlayerDay> Activity(std::int64_t gameId, std::int64_t fromDay,
                                          std::int64_t toDay) = 0;
  // The same, of the players installed within [fromInstallDay, toInstallDay] only.
  virtual std::vector<PlayerDay> ActivityOfInstalls(std::int64_t gameId,
                                                    std::int64_t fromInstallDay,
                                                    std::int64_t toInstallDay, std::int64_t fromDay,
                                                    std::int64_t toDay) = 0;
  // The advert days within [fromDay, toDay], by day, format and network.
  virtual std::vector<AdDay> AdDays(std::int64_t gameId, std::int64_t fromDay,
                                    std::int64_t toDay) = 0;
  // The progress totals of every player of the game, in no particular order.
  virtual std::vector<PlayerProgressTotal> ProgressTotals(std::int64_t gameId) = 0;
  // The progress of the game's players received within [fromDay, toDay], by day, in no
  // particular order. Progress received before the store kept its days is not among it.
  virtual std::vector<PlayerProgressDay> ProgressReceived(std::int64_t gameId, std::int64_t fromDay,
                                                          std::int64_t toDay) = 0;

  // Experiments. StartExperiment throws StoreError when there is no such game, when the
  // game has an experiment of that id, or when another of its experiments is running;
  // StopExperiment throws when that experiment is not running. Both change what the game's
  // players are sent, so each keeps a settings version, with who made the change and when (the
  // start's time is the experiment's startedMs).
  virtual void StartExperiment(const Experiment& experiment, const std::string& changedBy) = 0;
  virtual void StopExperiment(std::int64_t gameId, std::int64_t experimentId, std::int64_t nowMs,
                              const std::string& changedBy) = 0;
  // The game's experiments, by start.
  virtual std::vector<Experiment> Experiments(std::int64_t gameId) = 0;
  virtual std::optional<Experiment> RunningExperiment(std::int64_t gameId) = 0;
  // The secret key of the assignments: random bytes made once, the first time it is asked for.
  virtual std::string ExperimentKey() = 0;
  // Keeps the key given (32 bytes) unless the store has one already; returns the key kept.
  // Only for stores a test makes up (demo stores among them), whose assignments must repeat
  // from run to run: no command or request sets it, and a real store's key is the random one.
  virtual std::string SetExperimentKey(const std::string& bytes) = 0;
  // When the player was made (its first handshake); nothing for no player of the game.
  virtual std::optional<std::int64_t> PlayerCreatedMs(std::int64_t gameId,
                                                      std::int64_t playerId) = 0;
  virtual std::optional<ExperimentAssignment> FindAssignment(std::int64_t gameId,
                                                             std::int64_t experimentId,
                                                             std::int64_t playerId) = 0;
  // Keeps the group unless the player has one already; returns the group kept.
  virtual std::int64_t AddAssignment(std::int64_t gameId, std::int64_t experimentId,
                                     std::int64_t playerId, std::int64_t group,
                                     std::int64_t nowMs) = 0;
  virtual void SetAssignmentReport(std::int64_t gameId, std::int64_t experimentId,
                                   std::int64_t playerId, bool matched) = 0;
  // Every assignment of the experiment, by player.
  virtual std::vector<ExperimentAssignment> Assignments(std::int64_t gameId,
                                                        std::int64_t experimentId) = 0;

  virtual Fault CurrentFault() = 0;
  virtual void SetFault(const Fault& fault) = 0;
  // The fault to show on a request to this endpoint now (Mode::None for none), counting it
  // against the fault's remaining requests.
  virtual Fault TakeFault(std::string_view endpoint) = 0;

  // Runs the calls as one transaction: all of them are kept, or none when one throws. For a
  // bulk load by one thread (the demo); the calls of other threads meanwhile would join it.
  virtual void InOneTransaction(const std::function<void()>& calls) { calls(); }

  // Returns once the store has answered a trivial question; throws StoreError when it cannot
  // (the file gone or unreadable, the database server down). For the server's health check.
  virtual void Ping() = 0;
  // Runs one request's calls and returns once what they changed is durable; throws what the
  // calls threw, with none of their changes kept. A store may run the calls of requests that
  // come at the same time in one transaction with one commit (each in a savepoint of its own,
  // so one failing leaves the others' changes in place); one whose every call commits by itself
  // just runs them.
  virtual void InSharedCommit(const std::function<void()>& calls) { calls(); }
  // The same without waiting where the store can: `done` is told the outcome once the calls'
  // changes are durable (nullptr) or have failed (what InSharedCommit would throw), on any
  // thread, maybe before this returns. A store whose requests each commit by themselves runs
  // them here and then tells `done`. `done` must not throw.
  virtual void SubmitSharedCommit(std::function<void()> calls,
                                  std::function<void(std::exception_ptr)> done) {
    std::exception_ptr failure;
    try {
      InSharedCommit(calls);
    } catch (...) {
      failure = std::current_exception();
    }
    done(std::move(failure));
  }
  // Queues the calls behind a shared commit under way, to be run and told as by
  // SubmitSharedCommit, and returns true; returns false, taking nothing, when none is under way
  // or the store queues none: the caller then submits them from a thread that may wait. Never
  // blocks, so an event loop may ask.
  virtual bool QueueSharedCommit(std::function<void()>& /*calls*/,
                                 std::function<void(std::exception_ptr)>& /*done*/) {
    return false;
  }
};

// The one place that chooses the store: the server and the admin commands open theirs here,
// by the --db argument: a postgresql:// (or postgres://) URL opens a PostgreSQL store, anything
// else is the path of an SQLite file, made when missing. Either is migrated to this program's
// schema as it opens; a store of a newer schema is refused with StoreError and left unchanged.
std::unique_ptr<Store> OpenStore(const std::string& db);
// The same for the commands that only read: a missing SQLite file is refused, never made.
std::unique_ptr<Store> OpenExistingStore(const std::string& db);
bool IsPostgresUrl(const std::string& db);
// The --db argument as messages and logs may show it: a URL's password (in its user part or
// as a password= setting) replaced by "***".
std::string RedactedStoreName(const std::string& db);

}  // namespace makiru::tracker
