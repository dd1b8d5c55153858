/*
 * Derives and checks salted SHA-256 digests of secret keys, and reads such a key from a file. Make
 * and Matches both go through DigestHex, so a key is checked by repeating the computation that
 * produced the stored digest. OpenSSL failures become std::runtime_error.
 */
#include "tracker/SecretKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace makiru::tracker {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xf];
  }
  return out;
}

// Hashes the salt's hex text, not the bytes behind it, followed by the key. Stored digests depend
// on this form and order: changing either would stop existing keys from matching.
std::string DigestHex(std::string_view saltHex, std::string_view secret) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) throw std::runtime_error("cannot make a SHA-256 context");
  bool ok = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(context, saltHex.data(), saltHex.size()) == 1 &&
            EVP_DigestUpdate(context, secret.data(), secret.size()) == 1 &&
            EVP_DigestFinal_ex(context, digest.data(), &size) == 1;
  // Freed before a failure is thrown, so neither path leaks the context.
  EVP_MD_CTX_free(context);
  if (!ok) throw std::runtime_error("SHA-256 failed");
  return Hex(digest.data(), size);
}

}  // namespace

SecretDigest SecretDigest::Make(std::string_view secret) {
  std::array<unsigned char, 16> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw std::runtime_error("no random bytes for a salt");
  }
  SecretDigest made;
  made.salt = Hex(salt.data(), salt.size());
  made.digest = DigestHex(made.salt, secret);
  return made;
}

bool SecretDigest::Matches(std::string_view secret) const {
  std::string given = DigestHex(salt, secret);
  // The sizes are compared first because CRYPTO_memcmp reads digest.size() bytes from both texts.
  return given.size() == digest.size() &&
         CRYPTO_memcmp(given.data(), digest.data(), digest.size()) == 0;
}

std::string ReadSecretFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the secret file " + path);
  std::ostringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) throw std::runtime_error("the secret file " + path + " is empty");
  std::size_t last = text.find_last_not_of(space);
  // Blanks inside the key stay: for " a b\n" first is 1 and last is 3, which gives the three
  // characters "a b".
  return text.substr(first, last - first + 1);
}

}  // namespace makiru::tracker
