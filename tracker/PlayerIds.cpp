/*
 * Draws player ids from OpenSSL's random bytes, keeping the low 53 bits and drawing again on zero.
 */
#include "tracker/PlayerIds.h"

#include <openssl/rand.h>

#include "tracker/Store.h"

namespace makiru::tracker {

std::int64_t RandomPlayerId() {
  constexpr std::uint64_t kMask = (std::uint64_t{1} << 53) - 1;
  for (;;) {
    std::uint64_t bits = 0;
    // RAND_bytes gives 1 on success; otherwise the bits are not used.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bits), sizeof bits) != 1) {
      throw StoreError("the random source failed");
    }
    bits &= kMask;
    if (bits != 0) return static_cast<std::int64_t>(bits);
  }
}

}  // namespace makiru::tracker
