/*
 * Turns a player id into a group index: the two ids are packed into a message, an HMAC of it gives
 * a number in [0, 1), and that number is looked up among the groups' cumulative weights. Nothing
 * is stored or cached, and equal inputs give equal results.
 */
#include "tracker/experiments/Assignment.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <stdexcept>

namespace makiru::tracker::experiments {
namespace {

void PutBigEndian(std::uint64_t value, unsigned char* out) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<unsigned char>(value & 0xff);
    value >>= 8;
  }
}

}  // namespace

AssignmentKey::AssignmentKey(std::string bytes) : _bytes(std::move(bytes)) {
  if (_bytes.size() < kMinimumBytes) {
    throw std::invalid_argument("an assignment key has at least 16 bytes");
  }
}

double AssignmentPoint(const AssignmentKey& key, std::int64_t experimentId, std::int64_t playerId) {
  std::array<unsigned char, 16> message{};
  PutBigEndian(static_cast<std::uint64_t>(experimentId), message.data());
  PutBigEndian(static_cast<std::uint64_t>(playerId), message.data() + 8);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), key.Bytes().data(), static_cast<int>(key.Bytes().size()), message.data(),
           message.size(), digest.data(), &size) == nullptr ||
      size < 8) {
    throw std::runtime_error("HMAC-SHA-256 failed");
  }
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | digest[i];
  // Keeping the top 53 bits makes the conversion to double exact, and the largest value is 1 -
  // 2^-53; all 64 bits could round up to 1.
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

std::size_t GroupOfPoint(std::span<const Group> groups, double point) {
  if (groups.empty()) throw std::invalid_argument("an experiment has at least one group");
  double total = 0;
  for (const Group& group : groups) total += group.weight;
  double cumulative = 0;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    cumulative += groups[i].weight;
    // Weights need not add up to 100. With 50 and 50, a point of exactly 0.5 is not below 0.5 and
    // goes to the second group.
    if (point < cumulative / total) return i;
  }
  // Rounding may leave the last share a hair below 1; the last group takes the rest.
  return groups.size() - 1;
}

std::size_t AssignGroup(std::span<const Group> groups, const AssignmentKey& key,
                        std::int64_t experimentId, std::int64_t playerId) {
  return GroupOfPoint(groups, AssignmentPoint(key, experimentId, playerId));
}

}  // namespace makiru::tracker::experiments
