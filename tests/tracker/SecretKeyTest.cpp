/*
 * Checks that a secret key is kept only as a salted digest which can still be compared with a key,
 * and that a key file is read without its surrounding white space.
 */
#include "tracker/SecretKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace makiru::tracker_test {
namespace {

using tracker::SecretDigest;

TEST(SecretKeyTest, OnlyTheSameKeyMatchesAndNothingOfItIsKept) {
  SecretDigest stored = SecretDigest::Make("s3cret");
  EXPECT_TRUE(stored.Matches("s3cret"));
  for (const char* wrong : {"", "s3cre", "s3cret ", "S3cret", "s3cretx"}) {
    EXPECT_FALSE(stored.Matches(wrong)) << wrong;
  }
  EXPECT_EQ(stored.digest.find("s3cret"), std::string::npos);
  EXPECT_EQ(stored.digest.size(), 64u);
}

TEST(SecretKeyTest, EachDigestHasItsOwnSalt) {
  SecretDigest first = SecretDigest::Make("same");
  SecretDigest second = SecretDigest::Make("same");
  EXPECT_NE(first.salt, second.salt);
  // The salt goes into the digest, so equal keys cannot be recognised by comparing stored digests;
  // only Matches can tell.
  EXPECT_NE(first.digest, second.digest);
  EXPECT_TRUE(second.Matches("same"));
}

TEST(SecretKeyTest, ASecretFileIsReadWithoutTheSpaceAroundIt) {
  // The process id keeps test runs at the same time from sharing one file.
  auto path =
      std::filesystem::temp_directory_path() / ("tracker-secret-" + std::to_string(::getpid()));
  // The temporary stream is closed at the end of this statement, so the text is on file before it
  // is read.
  std::ofstream(path) << "  key with inner space \r\n";
  EXPECT_EQ(tracker::ReadSecretFile(path.string()), "key with inner space");
  // Nothing is left after trimming, which must be an error and not an empty key.
  std::ofstream(path) << "\n \n";
  EXPECT_THROW(tracker::ReadSecretFile(path.string()), std::runtime_error);
  std::filesystem::remove(path);
  EXPECT_THROW(tracker::ReadSecretFile(path.string()), std::runtime_error);
}

}  // namespace
}  // namespace makiru::tracker_test
