#include "tools/loadgen/LoadRun.h"

#include <cstdio>
#include <future>
#include <random>
#include <thread>
#include <vector>

#include "tools/loadgen/Percentiles.h"

namespace makiru::loadgen {

namespace {

using Clock = std::chrono::steady_clock;

std::string RunTag() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> hex(0, 0xFFFF);
  char tag[16];
  std::snprintf(tag, sizeof tag, "%04x%04x", hex(device), hex(device));
  return tag;
}

double Milliseconds(std::int64_t microseconds) {
  return static_cast<double>(microseconds) / 1000.0;
}

void PutLatencies(nlohmann::ordered_json& out, const std::vector<std::int64_t>& samples) {
  LatencySummary summary = Summarise(samples);
  out["p50_ms"] = Milliseconds(summary.p50Us);
  out["p99_ms"] = Milliseconds(summary.p99Us);
  out["p999_ms"] = Milliseconds(summary.p999Us);
  out["max_ms"] = Milliseconds(summary.maxUs);
}

}  // namespace

LoadResult RunLoad(const LoadSetup& setup) {
  const std::string tag = RunTag();
  std::vector<std::future<Tally>> running;
  running.reserve(static_cast<std::size_t>(setup.clients));
  Clock::time_point start = Clock::now();
  Clock::time_point deadline = start + std::chrono::seconds(setup.seconds);
  for (int i = 0; i < setup.clients; ++i) {
    InstallationSetup installation{setup.url,
                                   setup.game,
                                   setup.caFile,
                                   "loadgen-" + tag + "-" + std::to_string(i),
                                   setup.kind,
                                   setup.pause,
                                   setup.ramp * i / setup.clients};
    running.push_back(std::async(std::launch::async, [installation, deadline]() mutable {
      return Installation(std::move(installation)).Run(deadline);
    }));
  }
  LoadResult result;
  for (std::future<Tally>& done : running) result.tally.Add(done.get());
  result.elapsedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

nlohmann::ordered_json ResultJson(const LoadSetup& setup, const LoadResult& result) {
  const Tally& tally = result.tally;
  std::int64_t requests = 0;
  std::int64_t errors = 0;
  std::vector<std::int64_t> latencies;
  nlohmann::ordered_json endpoints = nlohmann::ordered_json::object();
  for (const auto& [name, counts] : tally.endpoints) {
    requests += counts.requests;
    errors += counts.errors;
    latencies.insert(latencies.end(), counts.latenciesUs.begin(), counts.latenciesUs.end());
    nlohmann::ordered_json entry;
    entry["requests"] = counts.requests;
    entry["errors"] = counts.errors;
    PutLatencies(entry, counts.latenciesUs);
    endpoints[name] = std::move(entry);
  }
  nlohmann::ordered_json out;
  std::int64_t acknowledged = tally.handshakesAcknowledged;
  out["endpoint"] = "initialize";
  if (setup.kind == LoadKind::kSession) {
    out["endpoint"] = "session";
    acknowledged = tally.sessionRecordsAcknowledged;
  } else if (setup.kind == LoadKind::kProgress) {
    out["endpoint"] = "progress";
    acknowledged = tally.progressUploadsAcknowledged;
  }
  out["clients"] = setup.clients;
  out["seconds"] = setup.seconds;
  out["pause_ms"] = setup.pause.count();
  out["ramp_ms"] = setup.ramp.count();
  out["elapsed_s"] = result.elapsedSeconds;
  out["requests"] = requests;
  out["requests_per_second"] =
      result.elapsedSeconds > 0 ? static_cast<double>(requests) / result.elapsedSeconds : 0.0;
  PutLatencies(out, latencies);
  out["errors"] = errors;
  out["acknowledged"] = acknowledged;
  out["handshakes_acknowledged"] = tally.handshakesAcknowledged;
  out["session_records_acknowledged"] = tally.sessionRecordsAcknowledged;
  out["session_seconds_acknowledged"] = tally.sessionSecondsAcknowledged;
  out["keys_confirmed"] = tally.keysConfirmed;
  out["progress_uploads_acknowledged"] = tally.progressUploadsAcknowledged;
  out["progress_step_count_acknowledged"] = tally.progressStepCountAcknowledged;
  out["progress_seconds_acknowledged"] = tally.progressSecondsAcknowledged;
  out["unresolved"] = tally.unresolved;
  out["per_endpoint"] = std::move(endpoints);
  out["players"] = tally.players;
  out["error_samples"] = tally.errorSamples;
  return out;
}

}  // namespace makiru::loadgen
