#pragma once
// Console passwords as the store keeps them: an Argon2id hash text (libsodium's
// crypto_pwhash_str, which carries its own random salt and cost), never the password.
//
//   std::string stored = HashPassword(password);      // "$argon2id$v=19$m=65536,t=2,p=1$..."
//   bool ok = VerifyPassword(stored, attempt);
//
// Hashing takes tens of milliseconds and 64 MiB on purpose: a copy of the store costs a
// guesser that much per guess. Both functions are safe to call from many threads at once.

#include <stdexcept>
#include <string>
#include <string_view>

namespace makiru::tracker {

class PasswordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws PasswordError when the system cannot give the memory the hash needs.
std::string HashPassword(std::string_view password);
// False for a wrong password and for a stored text that is no hash.
bool VerifyPassword(const std::string& storedHash, std::string_view password);

// The hash of a random password, made once by its owner and checked when the user is
// unknown, so that a wrong user takes as long as a wrong password.
std::string DecoyPasswordHash();

}  // namespace makiru::tracker
