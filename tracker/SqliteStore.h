#pragma once
// The store in one SQLite file (write-ahead log), for one machine: the server and the admin
// commands open the same file, each with a connection of its own.
//
//   SqliteStore store("tracker.db");   // made with its tables when it does not exist
//
// One connection per store object, used under a mutex by the server's worker threads; SQLite's
// busy time-out lets the admin commands and the server wait for each other's writes. The calls
// of requests at the same moment share one transaction and one commit (InSharedCommit and
// SubmitSharedCommit, by a CommitGroup): the connection is the group's for as long as its
// transaction lasts. A group commits without a sync of its own and then syncs the write-ahead
// log on the group's syncing thread, outside the lock, while the next group runs; every other
// transaction syncs at its commit (SQLite's full synchronous mode).
//
// A new player's id is drawn at random (RandomPlayerId), so that knowing one's own id tells
// nothing of another's; a drawn id already taken is drawn again. Players of stores made when
// ids were handed out in sequence keep theirs. Tests may give a source of their own.

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "tracker/CommitGroup.h"
#include "tracker/PlayerIds.h"
#include "tracker/SqliteStatement.h"
#include "tracker/Store.h"

namespace makiru::tracker {

class SqliteStore final : public Store, private CommitGroup::Transaction {
 public:
  using PlayerIdSource = std::function<std::int64_t()>;

  explicit SqliteStore(const std::string& path, PlayerIdSource newPlayerId = RandomPlayerId);

  void InOneTransaction(const std::function<void()>& calls) override;
  void Ping() override;
  void InSharedCommit(const std::function<void()>& calls) override;
  void SubmitSharedCommit(std::function<void()> calls,
                          std::function<void(std::exception_ptr)> done) override;
  bool QueueSharedCommit(std::function<void()>& calls,
                         std::function<void(std::exception_ptr)>& done) override;
  void AddGame(std::int64_t id, const SecretDigest& secret) override;
  std::optional<Game> FindGame(std::int64_t id) override;
  void ChangeGame(std::int64_t id, const GameChange& change) override;

  std::int64_t FindOrCreatePlayer(std::int64_t gameId, const DeviceFacts& facts,
                                  std::int64_t nowMs) override;
  bool HasPlayer(std::int64_t gameId, std::int64_t playerId) override;

  std::optional<int> QualityLevel(std::int64_t gameId, const std::string& model) override;
  void SetQualityLevel(std::int64_t gameId, const std::string& model, int level,
                       const std::string& changedBy, std::int64_t changedMs) override;

  Counted AddProgress(std::int64_t playerId, const std::optional<std::string>& uploadId,
                      const std::vector<ProgressStep>& steps, std::int64_t receivedMs) override;
  Counted AddSessionRecords(std::int64_t playerId, const std::vector<SessionRecord>& records,
                            std::int64_t receivedMs) override;
  Counted ConfirmSessionKeys(std::int64_t gameId, const std::vector<std::string>& keys) override;
  void AddLegacySession(std::int64_t playerId, const LegacySession& session,
                        std::int64_t receivedMs) override;
  void SetAccountFact(std::int64_t playerId, AccountFact fact, const std::string& value) override;
  void AddPerformance(std::int64_t gameId, const PerformanceReport& report) override;
  std::vector<PerformanceReport> PerformanceReports(std::int64_t gameId) override;
  std::optional<PlayerReport> Report(std::int64_t gameId, std::int64_t playerId) override;

  void SetCampaignInstall(std::int64_t gameId, const std::string& deviceId,
                          const CampaignInstall& install) override;
  std::optional<CampaignInstall> FindCampaignInstall(std::int64_t gameId,
                                                     const std::string& deviceId) override;
  bool MarkConversionDataAsked(std::int64_t gameId, const std::string& deviceId) override;

  std::vector<SettingsVersion> SettingsVersions(std::int64_t gameId) override;

  void AddAccount(const ConsoleAccount& account) override;
  bool RemoveAccount(const std::string& user) override;
  std::optional<ConsoleAccount> FindAccount(const std::string& user) override;
  std::vector<ConsoleAccount> Accounts() override;
  void GrantGame(const std::string& user, std::int64_t gameId) override;

  void AddConsoleSession(const std::string& tokenDigest, const std::string& user,
                         std::int64_t nowMs) override;
  std::optional<ConsoleSession> FindConsoleSession(const std::string& tokenDigest) override;
  void TouchConsoleSession(const std::string& tokenDigest, std::int64_t nowMs) override;
  void EndConsoleSession(const std::string& tokenDigest) override;

  void AddLoginFailure(const std::string& user, const std::string& peer,
                       std::int64_t nowMs) override;
  std::pair<std::int64_t, std::int64_t> LoginFailuresSince(const std::string& user,
                                                           const std::string& peer,
                                                           std::int64_t sinceMs) override;

  std::int64_t PlayerCount(std::int64_t gameId) override;
  std::optional<std::int64_t> PlayerOfDevice(std::int64_t gameId,
                                             const std::string& deviceId) override;
  std::vector<std::pair<std::int64_t, std::int64_t>> InstallsPerDay(std::int64_t gameId,
                                                                    std::int64_t fromDay,
                                                                    std::int64_t toDay) override;
  std::vector<ClientInstalls> InstallsPerDayByClient(std::int64_t gameId, std::int64_t fromDay,
                                                     std::int64_t toDay) override;
  std::vector<PlayerInstall> Installs(std::int64_t gameId) override;
  std::vector<PlayerInstall> InstallsBetween(std::int64_t gameId, std::int64_t fromDay,
                                             std::int64_t toDay) override;
  std::vector<PlayerDay> Activity(std::int64_t gameId, std::int64_t fromDay,
                                  std::int64_t toDay) override;
  std::vector<PlayerDay> ActivityOfInstalls(std::int64_t gameId, std::int64_t fromInstallDay,
                                            std::int64_t toInstallDay, std::int64_t fromDay,
                                            std::int64_t toDay) override;
  std::vector<AdDay> AdDays(std::int64_t gameId, std::int64_t fromDay, std::int64_t toDay) override;
  std::vector<PlayerProgressTotal> ProgressTotals(std::int64_t gameId) override;
  std::vector<PlayerProgressDay> ProgressReceived(std::int64_t gameId, std::int64_t fromDay,
                                                  std::int64_t toDay) override;

  void StartExperiment(const Experiment& experiment, const std::string& changedBy) override;
  void StopExperiment(std::int64_t gameId, std::int64_t experimentId, std::int64_t nowMs,
                      const std::string& changedBy) override;
  std::vector<Experiment> Experiments(std::int64_t gameId) override;
  std::optional<Experiment> RunningExperiment(std::int64_t gameId) override;
  std::string ExperimentKey() override;
  std::string SetExperimentKey(const std::string& bytes) override;
  std::optional<std::int64_t> PlayerCreatedMs(std::int64_t gameId, std::int64_t playerId) override;
  std::optional<ExperimentAssignment> FindAssignment(std::int64_t gameId, std::int64_t experimentId,
                                                     std::int64_t playerId) override;
  std::int64_t AddAssignment(std::int64_t gameId, std::int64_t experimentId, std::int64_t playerId,
                             std::int64_t group, std::int64_t nowMs) override;
  void SetAssignmentReport(std::int64_t gameId, std::int64_t experimentId, std::int64_t playerId,
                           bool matched) override;
  std::vector<ExperimentAssignment> Assignments(std::int64_t gameId,
                                                std::int64_t experimentId) override;

  Fault CurrentFault() override;
  void SetFault(const Fault& fault) override;
  Fault TakeFault(std::string_view endpoint) override;

 private:
  // The store's schema version: 0 for a store from before the versions (or a new file).
  static std::int64_t SchemaVersion(sqlite3* db);
  // Applies the migrations the store lacks, one process at a time.
  static void Migrate(sqlite3* db);
  static void CreateConsoleTables(sqlite3* db);
  static void CreateExperimentTables(sqlite3* db);
  // The player was active on the day of nowMs, with the client it has now; a day first marked
  // keeps that client. Called with the mutex held, by every endpoint, so its statement is
  // prepared once.
  void MarkActive(std::int64_t playerId, std::int64_t nowMs);
  // The same from a handshake, whose client the day takes.
  void MarkActive(std::int64_t playerId, std::int64_t gameId, std::int64_t nowMs,
                  const DeviceFacts& facts);
  // Sessions and play seconds that count on the player's day (which is marked active).
  void AddActivity(std::int64_t playerId, std::int64_t day, std::int64_t sessions,
                   std::int64_t seconds);
  // The impressions of a session record counted `copies` more times on its day.
  static void AddAds(SqliteStatementCache& cache, std::int64_t gameId, std::int64_t day,
                     const std::string& impressions, std::int64_t copies);
  // A store from before the advert days has them added up from its records once.
  static void AddMissingAdDays(sqlite3* db);
  // A settings version of the game as it is now.
  static void AddSettingsVersion(sqlite3* db, std::int64_t gameId, const std::string& changedBy,
                                 std::int64_t changedMs);

  // The commit group's transaction: the mutex is held from its begin to its end.
  void Begin() override;
  void Savepoint() override;
  void ReleaseSavepoint() override;
  void RollBackSavepoint() override;
  void Commit() override;
  void Sync() override;
  void RollBack() noexcept override;

  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };

  // Recursive: a commit group holds it across the calls it runs, which take it again.
  std::recursive_mutex _mutex;
  std::unique_lock<std::recursive_mutex> _groupLock{_mutex, std::defer_lock};
  std::unique_ptr<sqlite3, Close> _db;
  std::unique_ptr<SqliteStatementCache> _cache;  // after _db: ends before it closes
  // The write-ahead log, opened for the groups' syncs (none for a store in memory: the groups
  // then sync at their commit).
  struct Descriptor {
    int fd = -1;
    ~Descriptor();
  };
  Descriptor _log;
  PlayerIdSource _newPlayerId;
  // Finalized before the database closes.
  std::unique_ptr<SqliteStatement> _markActive;
  std::unique_ptr<SqliteStatement> _markHandshake;
  std::unique_ptr<SqliteStatement> _addActivity;
  // The path and the file it named at the open (none for a store in memory), for Ping.
  std::string _path;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> _file;
  CommitGroup _commits{*this};
};

}  // namespace makiru::tracker
