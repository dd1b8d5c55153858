#include "tracker/console/SessionToken.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace makiru::tracker {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

std::string Sha256Hex(std::string_view label, std::string_view text) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(label.data()),
                            label.size());
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()),
                            text.size());
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  return Hex(digest.data(), digest.size());
}

}  // namespace

std::string NewSessionToken() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, 32> random{};
  randombytes_buf(random.data(), random.size());
  return Hex(random.data(), random.size());
}

std::string SessionDigest(std::string_view token) {
  return Sha256Hex("session\n", token);
}

std::string CsrfTokenFor(std::string_view sessionToken) {
  return Sha256Hex("csrf\n", sessionToken);
}

bool CsrfTokenMatches(std::string_view sessionToken, std::string_view offered) {
  std::string expected = CsrfTokenFor(sessionToken);
  return offered.size() == expected.size() &&
         sodium_memcmp(expected.data(), offered.data(), expected.size()) == 0;
}

}  // namespace makiru::tracker
