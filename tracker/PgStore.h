#pragma once
// The store in a PostgreSQL database, for any number of server processes on any number of
// machines:
//
//   PgStore store("postgresql://tracker@db.example:5432/tracker");  // migrated when it opens
//
// The connection string is libpq's (a URL or key=value words); a password is best left to
// libpq's password file (PGPASSFILE) rather than written into it.
//
// Each call takes a connection of a pool and gives it back, so the server's worker threads work
// at once. A process holds at most a quarter of the server's max_connections (25 of PostgreSQL's
// default 100), and no more than kMostPgConnections (the tracker's workers, each holding one at
// a time), so that four processes stay within the server's limit; a call finding them all
// busy waits for one. A call
// that changes several rows is one transaction, and exactly-once holds between processes by the
// tables' unique keys (INSERT ... ON CONFLICT DO NOTHING, or rows locked before they are read and
// changed), never by a read and a later write. A deadlock between two such transactions is run
// again. When PostgreSQL goes away, calls throw StoreError; the broken connections are dropped, and
// a later call connects anew by itself. An idle connection the server closed meanwhile (a
// restart) is found out before it is used, so a restart between two calls costs neither.
//
// A new player's id is drawn as in the SQLite store (RandomPlayerId), a taken one drawn again.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tracker/PgConnection.h"
#include "tracker/PlayerIds.h"
#include "tracker/Store.h"

namespace makiru::tracker {

constexpr int kMostPgConnections = 32;

class PgStore final : public Store {
 public:
  using PlayerIdSource = std::function<std::int64_t()>;

  // Connects, and migrates the database to this program's schema (one process at a time); a
  // database of a newer schema is refused with StoreError and left as it is.
  explicit PgStore(std::string url, PlayerIdSource newPlayerId = RandomPlayerId);

  void InOneTransaction(const std::function<void()>& calls) override;
  void Ping() override;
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
  using Body = std::function<void(PgConnection&)>;
  // Runs the body on a connection of the pool: as one transaction begun with `begin`, run again
  // after a deadlock; without `begin`, each statement on its own. Inside InOneTransaction on
  // this thread, the body runs on that transaction's connection.
  void Run(const Body& body, const char* begin = "BEGIN");
  void Read(const Body& body) { Run(body, nullptr); }

  std::unique_ptr<PgConnection> TakeConnection();
  void GiveBack(std::unique_ptr<PgConnection> connection);

  // The game, locked until the transaction ends; throws StoreError when there is none.
  static void LockGame(PgConnection& db, std::int64_t gameId);
  // The player was active on the day of nowMs, with the client it has now; a day first marked
  // keeps that client.
  static void MarkActive(PgConnection& db, std::int64_t playerId, std::int64_t nowMs);
  // The same from a handshake, whose client the day takes.
  static void MarkActive(PgConnection& db, std::int64_t playerId, std::int64_t nowMs,
                         const DeviceFacts& facts);
  static void AddActivity(PgConnection& db, std::int64_t playerId, std::int64_t day,
                          std::int64_t sessions, std::int64_t seconds);
  static void AddAds(PgConnection& db, std::int64_t gameId, std::int64_t day,
                     const std::string& impressions, std::int64_t copies);
  static void AddSettingsVersion(PgConnection& db, std::int64_t gameId,
                                 const std::string& changedBy, std::int64_t changedMs);

  std::string _url;
  PlayerIdSource _newPlayerId;
  std::mutex _mutex;  // guards the pool, the pinned connections and the id source
  std::condition_variable _connectionFree;
  std::vector<std::unique_ptr<PgConnection>> _idle;
  int _taken = 0;  // connections out of the pool, or being opened
  int _most = 1;   // the pool's size, set once the first connection has asked the server
  std::map<std::thread::id, PgConnection*> _pinned;  // InOneTransaction's, by thread
};

}  // namespace makiru::tracker
