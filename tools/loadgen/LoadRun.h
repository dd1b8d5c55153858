#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/loadgen/Installation.h"
#include "tools/loadgen/Tally.h"

namespace makiru::loadgen {

struct LoadSetup {
  LoopbackUrl url;
  GameCredentials game;
  std::string caFile;
  int clients = 1;
  int seconds = 1;
  LoadKind kind = LoadKind::kSession;
  // Each installation's rest between an answer and its next request, and the time over which
  // their first requests are spread evenly (phones come one by one, not all in one instant).
  std::chrono::milliseconds pause{0};
  std::chrono::milliseconds ramp{0};
};

struct LoadResult {
  Tally tally;
  double elapsedSeconds = 0;  // from the first request to the end of the last
};

// Runs `clients` installations, one thread and one connection each, for `seconds`. Their
// device ids carry a tag drawn at random for the run, so each run makes new players.
LoadResult RunLoad(const LoadSetup& setup);

// The figures of a run as one JSON object (latencies in milliseconds).
nlohmann::ordered_json ResultJson(const LoadSetup& setup, const LoadResult& result);

}  // namespace makiru::loadgen
