/*
 * Checks word for word what CertificateProblem returns for a missing file and for one without a
 * certificate, using a temporary folder.
 */
#include "tracker/CertificateProblem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace makiru::tracker_test {
namespace {

TEST(CertificateProblem, NamesTheFileAndTheReason) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tracker-cert-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  const std::string garbage = (folder / "garbage.pem").string();
  // The unnamed stream closes at the end of the statement, so the text is written out before the
  // check reads the file.
  std::ofstream(garbage) << "this is no certificate\n";
  const std::string missing = (folder / "missing.pem").string();

  EXPECT_EQ(tracker::CertificateProblem(missing, garbage),
            "cannot read " + missing + ": No such file or directory");
  EXPECT_EQ(tracker::CertificateProblem(garbage, garbage),
            garbage + " holds no PEM certificate (OpenSSL: no start line)");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace makiru::tracker_test
