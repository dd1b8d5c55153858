#pragma once
// Everything the server remembers, behind one narrow interface: the games with their secret
// digests and settings, the players found by game and device id, the quality levels per device
// model and the fault the server is told to show.
//
//   SqliteStore store("tracker.db");
//   store.AddGame(7, SecretDigest::Make(secret));
//   std::int64_t player = store.FindOrCreatePlayer(7, facts, nowMs);
//
// Every call is one transaction and leaves nothing cached behind it, so any number of server
// processes may share one store (a PostgreSQL store in place of SQLite for more than one
// machine), and a change made by an admin command reaches a running server at its next
// request. A store is used from the server's worker threads at once: implementations are
// thread-safe. Failures of the store itself throw StoreError.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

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

// A change to a game; members left empty stay as they are.
struct GameChange {
  std::optional<std::string> gameSettings;
  std::optional<std::optional<std::string>> remoteSettings;  // nullopt inside: remove them
  std::optional<std::optional<AbTest>> abTest;               // nullopt inside: no AB test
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
  virtual void SetQualityLevel(std::int64_t gameId, const std::string& model, int level) = 0;

  virtual Fault CurrentFault() = 0;
  virtual void SetFault(const Fault& fault) = 0;
};

}  // namespace makiru::tracker
