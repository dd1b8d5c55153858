#include "tracker/console/Password.h"

#include <sodium.h>

#include <array>

namespace makiru::tracker {
namespace {

void InitSodium() {
  if (sodium_init() < 0) throw PasswordError("libsodium cannot start");
}

}  // namespace

std::string HashPassword(std::string_view password) {
  InitSodium();
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw PasswordError("not enough memory to hash a password");
  }
  return hash.data();
}

bool VerifyPassword(const std::string& storedHash, std::string_view password) {
  InitSodium();
  return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

std::string DecoyPasswordHash() {
  InitSodium();
  std::array<unsigned char, 32> random{};
  randombytes_buf(random.data(), random.size());
  return HashPassword(
      std::string_view(reinterpret_cast<const char*>(random.data()), random.size()));
}

}  // namespace makiru::tracker
