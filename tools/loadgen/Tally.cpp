#include "tools/loadgen/Tally.h"

#include <utility>

namespace makiru::loadgen {

namespace {
constexpr std::size_t kErrorSamples = 5;
}

void Tally::Add(Tally other) {
  for (auto& [name, theirs] : other.endpoints) {
    EndpointTally& mine = endpoints[name];
    mine.requests += theirs.requests;
    mine.errors += theirs.errors;
    mine.latenciesUs.insert(mine.latenciesUs.end(), theirs.latenciesUs.begin(),
                            theirs.latenciesUs.end());
  }
  players.insert(players.end(), other.players.begin(), other.players.end());
  handshakesAcknowledged += other.handshakesAcknowledged;
  sessionRecordsAcknowledged += other.sessionRecordsAcknowledged;
  sessionSecondsAcknowledged += other.sessionSecondsAcknowledged;
  keysConfirmed += other.keysConfirmed;
  progressUploadsAcknowledged += other.progressUploadsAcknowledged;
  progressStepCountAcknowledged += other.progressStepCountAcknowledged;
  progressSecondsAcknowledged += other.progressSecondsAcknowledged;
  unresolved += other.unresolved;
  for (std::string& sample : other.errorSamples) {
    if (errorSamples.size() >= kErrorSamples) break;
    errorSamples.push_back(std::move(sample));
  }
}

}  // namespace makiru::loadgen
