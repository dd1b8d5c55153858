#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace makiru::loadgen {

// A form-encoded request body, its fields in the order they were added, as the game's client
// sends them.
class RequestForm {
 public:
  void Add(std::string name, std::string value);
  // "name=value&..." with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX.
  std::string Encoded() const;
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// What every request starts with: "clientApiVersion", "secretKey", "gameId".
struct GameCredentials {
  std::string secretKey;
  std::int64_t gameId = 0;
};

// One packed session record: its key, its duration in seconds and its impressions (JSON text,
// "{}" for none).
struct SessionRecord {
  std::string key;
  std::int64_t seconds = 0;
  std::string impressions = "{}";
};

// One step of the player's progress as the game reports it; status 1 succeeded, 0 failed.
struct ProgressStep {
  std::string stepName;
  std::int64_t stepCount = 0;
  std::int64_t stepDuration = 0;
  std::int64_t status = 1;
};

std::string PercentEncoded(const std::string& text);

RequestForm CommonForm(const GameCredentials& game);
// The handshake of an installation with the given device id.
RequestForm HandshakeForm(const GameCredentials& game, const std::string& deviceId);
// A session upload of the given records, as one "sessionData" JSON text.
RequestForm SessionDataForm(const GameCredentials& game, std::int64_t playerId,
                            const std::vector<SessionRecord>& records);
// A progress upload of the given steps; `uploadId` names the batch, the same when it is sent
// again, so the server counts it once.
RequestForm ProgressForm(const GameCredentials& game, std::int64_t playerId,
                         const std::vector<ProgressStep>& steps, const std::string& uploadId);
// The confirmation of records the server took: their keys joined with ",".
RequestForm ConfirmationForm(const GameCredentials& game, const std::vector<std::string>& keys);

}  // namespace makiru::loadgen
