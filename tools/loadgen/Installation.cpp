#include "tools/loadgen/Installation.h"

#include <httplib.h>

#include <optional>
#include <thread>
#include <vector>

#include "tools/loadgen/ServerAnswer.h"

namespace makiru::loadgen {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kErrorSamples = 5;
constexpr int kTimeoutSeconds = 10;
// After a failure the installation waits a little before it sends again, so that a server
// that refuses everything is not met with a busy loop.
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);
// A record stands for this many seconds of play at most, as the game packs one every 30 s.
constexpr std::int64_t kRecordSeconds = 30;

class Connection {
 public:
  Connection(const InstallationSetup& setup, Tally& tally)
      : setup_(setup), tally_(tally), client_(setup.url.host, setup.url.port) {
    client_.set_ca_cert_path(setup.caFile.c_str());
    client_.enable_server_certificate_verification(true);
    client_.set_keep_alive(true);
    // The request head and body go out as separate writes; without this the second waits for
    // the server's delayed acknowledgement of the first (some 40 ms on Linux), which would be
    // measured as the server's latency. The game's HTTP client (libcurl) sets it too.
    client_.set_tcp_nodelay(true);
    client_.set_connection_timeout(kTimeoutSeconds, 0);
    client_.set_read_timeout(kTimeoutSeconds, 0);
    client_.set_write_timeout(kTimeoutSeconds, 0);
  }

  // Posts the form to the endpoint and records the request; the answer when it was accepted.
  std::optional<ServerAnswer> Post(const std::string& endpoint, const RequestForm& form) {
    if (sent_ && setup_.pause.count() > 0) std::this_thread::sleep_for(setup_.pause);
    sent_ = true;
    EndpointTally& counts = tally_.endpoints[endpoint];
    ++counts.requests;
    Clock::time_point start = Clock::now();
    httplib::Result result = client_.Post(setup_.url.Endpoint(endpoint).c_str(), form.Encoded(),
                                          "application/x-www-form-urlencoded");
    if (!result) {
      Fail(counts, endpoint + ": " + httplib::to_string(result.error()));
      return std::nullopt;
    }
    counts.latenciesUs.push_back(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    ServerAnswer answer = ReadServerAnswer(result->status, result->body);
    if (!answer.accepted) {
      Fail(counts, endpoint + ": " + answer.problem);
      return std::nullopt;
    }
    return answer;
  }

 private:
  void Fail(EndpointTally& counts, std::string what) {
    ++counts.errors;
    if (tally_.errorSamples.size() < kErrorSamples) tally_.errorSamples.push_back(std::move(what));
  }

  const InstallationSetup& setup_;
  Tally& tally_;
  httplib::SSLClient client_;
  bool sent_ = false;
};

void PauseAfterFailure(Clock::time_point deadline) {
  std::this_thread::sleep_until(std::min(deadline, Clock::now() + kPauseAfterFailure));
}

// The handshake, sent until the server answers it; the player id and the server's time in
// seconds, or nothing when the deadline came first.
std::optional<std::pair<std::int64_t, std::int64_t>> Handshake(Connection& connection,
                                                               const InstallationSetup& setup,
                                                               Tally& tally,
                                                               Clock::time_point deadline) {
  RequestForm form = HandshakeForm(setup.game, setup.deviceId);
  while (Clock::now() < deadline) {
    std::optional<ServerAnswer> answer = connection.Post("initialize", form);
    std::optional<std::int64_t> player = answer ? answer->Integer("playerId") : std::nullopt;
    if (player && *player > 0) {
      ++tally.handshakesAcknowledged;
      if (tally.players.empty()) tally.players.push_back(*player);
      return std::pair{*player, answer->Integer("serverTime").value_or(0) / 1000};
    }
    PauseAfterFailure(deadline);
  }
  return std::nullopt;
}

void RunSessions(Connection& connection, const InstallationSetup& setup, Tally& tally,
                 std::int64_t player, std::int64_t serverSeconds, Clock::time_point deadline) {
  // Keys as the game makes them, player id and server seconds, a record's worth of play apart,
  // so every key of the run is new. A record whose upload failed is sent again, like the game
  // does, until its answer arrives: the server recognises the resend, and it is counted here
  // once, so what was acknowledged stays what the server holds.
  std::optional<SessionRecord> pending;
  std::vector<std::string> toConfirm;
  std::int64_t sequence = 0;
  while (Clock::now() < deadline) {
    if (!pending) {
      ++sequence;
      pending = SessionRecord{
          std::to_string(player) + "_" + std::to_string(serverSeconds + sequence * kRecordSeconds),
          1 + (sequence * 7) % kRecordSeconds, "{}"};
    }
    if (connection.Post("updateSessionData", SessionDataForm(setup.game, player, {*pending}))) {
      ++tally.sessionRecordsAcknowledged;
      tally.sessionSecondsAcknowledged += pending->seconds;
      toConfirm.push_back(pending->key);
      pending.reset();
    } else {
      PauseAfterFailure(deadline);
      continue;
    }
    if (Clock::now() >= deadline) break;
    std::optional<ServerAnswer> confirmed =
        connection.Post("updateSessionDataSuccess", ConfirmationForm(setup.game, toConfirm));
    if (confirmed) {
      // Every key of the batch is held now: those the server counted, and those it had taken
      // from an earlier attempt whose answer was lost.
      tally.keysConfirmed += static_cast<std::int64_t>(toConfirm.size());
      toConfirm.clear();
    } else {
      PauseAfterFailure(deadline);
    }
  }
  if (pending) ++tally.unresolved;
}

void RunProgress(Connection& connection, const InstallationSetup& setup, Tally& tally,
                 std::int64_t player, Clock::time_point deadline) {
  // One step a batch, spread over ten step names; a batch that failed is sent again with the
  // same upload id until its answer arrives, as the game does.
  std::optional<std::pair<ProgressStep, std::string>> pending;
  std::int64_t sequence = 0;
  while (Clock::now() < deadline) {
    if (!pending) {
      ++sequence;
      pending = std::pair{ProgressStep{"L00" + std::to_string(sequence % 10), 1 + sequence % 3,
                                       1 + (sequence * 7) % kRecordSeconds, 1},
                          std::to_string(player) + "-" + std::to_string(sequence)};
    }
    const auto& [step, uploadId] = *pending;
    if (connection.Post("updatePlayerProgress",
                        ProgressForm(setup.game, player, {step}, uploadId))) {
      ++tally.progressUploadsAcknowledged;
      tally.progressStepCountAcknowledged += step.stepCount;
      tally.progressSecondsAcknowledged += step.stepDuration;
      pending.reset();
    } else {
      PauseAfterFailure(deadline);
    }
  }
  if (pending) ++tally.unresolved;
}

}  // namespace

Tally Installation::Run(Clock::time_point deadline) {
  Tally tally;
  std::this_thread::sleep_until(std::min(deadline, Clock::now() + setup_.startDelay));
  Connection connection(setup_, tally);
  std::optional<std::pair<std::int64_t, std::int64_t>> player =
      Handshake(connection, setup_, tally, deadline);
  if (!player) return tally;
  if (setup_.kind == LoadKind::kSession) {
    RunSessions(connection, setup_, tally, player->first, player->second, deadline);
    return tally;
  }
  if (setup_.kind == LoadKind::kProgress) {
    RunProgress(connection, setup_, tally, player->first, deadline);
    return tally;
  }
  RequestForm form = HandshakeForm(setup_.game, setup_.deviceId);
  while (Clock::now() < deadline) {
    if (connection.Post("initialize", form)) {
      ++tally.handshakesAcknowledged;
    } else {
      PauseAfterFailure(deadline);
    }
  }
  return tally;
}

}  // namespace makiru::loadgen
