#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace makiru::loadgen {

// What one endpoint saw: requests sent, those that failed, and the latency of every request
// that got an HTTP answer (a request that got none has no latency worth the name).
struct EndpointTally {
  std::int64_t requests = 0;
  std::int64_t errors = 0;
  std::vector<std::int64_t> latenciesUs;
};

// What one simulated installation, or the whole run, saw and had acknowledged. A record or a
// handshake counts as acknowledged once, when the server answered it with code 0.
struct Tally {
  std::map<std::string, EndpointTally> endpoints;  // by endpoint name, "initialize", ...
  std::vector<std::int64_t> players;
  std::int64_t handshakesAcknowledged = 0;
  std::int64_t sessionRecordsAcknowledged = 0;
  std::int64_t sessionSecondsAcknowledged = 0;
  std::int64_t keysConfirmed = 0;
  std::int64_t progressUploadsAcknowledged = 0;
  std::int64_t progressStepCountAcknowledged = 0;  // the sum of their steps' "stepCount"
  std::int64_t progressSecondsAcknowledged = 0;    // the sum of their steps' "stepDuration"
  // Uploads (session records or progress batches) whose answers failed until the run ended:
  // the server may hold them without the load generator knowing.
  std::int64_t unresolved = 0;
  std::vector<std::string> errorSamples;  // the first few failures, for the reader

  void Add(Tally other);
};

}  // namespace makiru::loadgen
