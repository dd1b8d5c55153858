#pragma once
// A game's secret key as the server keeps it: never the key itself, only a random salt and the
// SHA-256 digest of salt and key, so that a copy of the database gives the key to nobody.
//
//   SecretDigest stored = SecretDigest::Make(ReadSecretFile("game.secret"));
//   bool ok = stored.Matches(form.Text("secretKey"));   // constant time in the key's content
//
// Digests and salts are lower-case hex texts, which is how the store keeps them.

#include <string>
#include <string_view>

namespace makiru::tracker {

struct SecretDigest {
  std::string salt;
  std::string digest;

  // A fresh random salt and the digest of the key under it.
  static SecretDigest Make(std::string_view secret);
  // Compares digests with CRYPTO_memcmp, so the time taken says nothing about how much of the
  // key was right.
  bool Matches(std::string_view secret) const;
};

// The key in a file: its content without the line break (and spaces) around it. A missing or
// unreadable file, or one that holds no key, throws std::runtime_error naming the file only.
std::string ReadSecretFile(const std::string& path);

}  // namespace makiru::tracker
