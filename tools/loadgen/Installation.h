#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/loadgen/LoopbackUrl.h"
#include "tools/loadgen/RequestForm.h"
#include "tools/loadgen/Tally.h"

namespace makiru::loadgen {

enum class LoadKind {
  kInitialize,  // handshakes, again and again, of the same device
  kSession,     // one handshake, then session records, each confirmed once taken
  kProgress,    // one handshake, then progress uploads, each with an upload id of its own
};

struct InstallationSetup {
  LoopbackUrl url;
  GameCredentials game;
  std::string caFile;
  std::string deviceId;
  LoadKind kind = LoadKind::kSession;
  // Time between an answer and the next request (a phone at rest keeps its connection open
  // meanwhile), and before the first.
  std::chrono::milliseconds pause{0};
  std::chrono::milliseconds startDelay{0};
};

// One simulated installation of the game: one kept-alive HTTPS connection (made again when the
// server closes it), requests one after another as the game's client sends them, until the
// deadline. A request under way at the deadline is finished (each has the client's 10 s
// time-outs), no new one is started. With a pause, each request waits that long after the
// answer before; the first waits the start delay.
class Installation {
 public:
  explicit Installation(InstallationSetup setup) : setup_(std::move(setup)) {}

  Tally Run(std::chrono::steady_clock::time_point deadline);

 private:
  InstallationSetup setup_;
};

}  // namespace makiru::loadgen
