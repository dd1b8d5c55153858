#pragma once
// Which group of an experiment a player is in. The answer is a pure function of the store's
// assignment key, the experiment id and the player id: the same player gets the same group at
// every handshake, in every server process and after any restart, with nothing remembered.
//
//   AssignmentKey key(storeKeyBytes);   // random bytes the store made once, kept secret
//   std::size_t group = AssignGroup(groups, key, experimentId, playerId);   // 0: the control
//
// The point of a player is HMAC-SHA-256 under the key of a 16-byte message, the experiment id
// and then the player id, each as a 64-bit two's-complement big-endian integer; the first 8
// bytes of the digest, big-endian, give 53 bits u, and the point is u / 2^53 in [0, 1). The
// group is the first whose cumulative weight share exceeds the point, so the groups split the
// players in the ratio of their weights. A different experiment id gives a split independent
// of the first, and without the key nobody can choose a player id to land in a group.
//
// Changing any of this moves players between groups in running experiments: the test pins
// points worked out independently, so that it cannot change by accident.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tracker/experiments/Groups.h"

namespace makiru::tracker::experiments {

class AssignmentKey {
 public:
  static constexpr std::size_t kMinimumBytes = 16;
  // Throws std::invalid_argument for a key shorter than kMinimumBytes.
  explicit AssignmentKey(std::string bytes);

  const std::string& Bytes() const { return _bytes; }

 private:
  std::string _bytes;
};

// The player's point in [0, 1) for the experiment.
double AssignmentPoint(const AssignmentKey& key, std::int64_t experimentId, std::int64_t playerId);

// The position of the group the point falls in; groups as ParseGroups makes them.
std::size_t GroupOfPoint(std::span<const Group> groups, double point);

std::size_t AssignGroup(std::span<const Group> groups, const AssignmentKey& key,
                        std::int64_t experimentId, std::int64_t playerId);

}  // namespace makiru::tracker::experiments
