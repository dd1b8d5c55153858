/*
 * Checks how a JSON file becomes BackendSettings or a BackendSettingsError. The fixture gives each
 * case its own temporary folder with a secret file and a CA file, and Load writes the JSON there
 * before reading it back, so relative names resolve within that folder. The cases cover accepted
 * settings, the secret taken from the environment, and refusals, whose messages must name the file
 * and the setting without revealing the secret.
 */
#include "backend/BackendSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace makiru {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "top-secret-42";

class BackendSettingsFile : public ::testing::Test {
 protected:
  BackendSettingsFile() {
    // mkdtemp replaces the X characters in place, so it needs a writable string that outlives the
    // call; the folder it makes is unique, which keeps parallel runs apart.
    std::string pattern = (fs::temp_directory_path() / "makiru-settings-XXXXXX").string();
    _dir = mkdtemp(pattern.data());
    // The file ends in a newline that the expected key lacks, so reading it must strip the line
    // end.
    Write("game.secret", std::string(kSecret) + "\n");
    Write("ca.pem", "not checked here");
    // A variable inherited from the shell would supply a secret and turn the case that expects
    // "secret_key_file" to be missing into an accepted one.
    unsetenv("MAKIRU_SECRET_KEY");
  }
  ~BackendSettingsFile() override {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
    unsetenv("MAKIRU_SECRET_KEY");
  }

  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned. Writing the same name again replaces the old contents, which
    // lets one case load many versions of backend.json.
    std::ofstream(_dir / name) << text;
    return _dir / name;
  }
  BackendSettingsResult Load(const std::string& json) {
    return LoadBackendSettings(Write("backend.json", json));
  }
  std::string ErrorOf(const std::string& json) {
    const auto result = Load(json);
    const auto* error = std::get_if<BackendSettingsError>(&result);
    // Accepted settings give a marker text instead of a failure, so the caller's search for the
    // expected message is what fails.
    return error ? error->message : "(accepted)";
  }

  fs::path _dir;
};

TEST_F(BackendSettingsFile, ReadsTheSettingsWithPathsRelativeToTheFile) {
  const auto result = Load(R"({"base_url": "https://127.0.0.1:8443/tracker/", "game_id": 7,
      "secret_key_file": "game.secret", "ca_file": "ca.pem", "store_id": "com.x",
      "persistent_progress": true})");
  ASSERT_TRUE(std::holds_alternative<BackendSettings>(result)) << ErrorOf("");
  const auto& settings = std::get<BackendSettings>(result);
  // The trailing slash of the address is dropped.
  EXPECT_EQ(settings.baseUrl, "https://127.0.0.1:8443/tracker");
  EXPECT_EQ(settings.gameId, 7);
  EXPECT_EQ(settings.secretKey, kSecret);
  // Relative names are joined to the settings file's folder and not to the working directory. The
  // CA file only has to be readable at this stage: its contents here are no certificate.
  EXPECT_EQ(settings.caFile, _dir / "ca.pem");
  EXPECT_EQ(settings.storeId, "com.x");
  EXPECT_TRUE(settings.persistentProgress);
}

TEST_F(BackendSettingsFile, ReadsTheSdkKeysAndNamesAWrongOneWithoutItsValue) {
  const auto result = Load(R"({"base_url": "https://h/t", "game_id": 7,
      "secret_key_file": "game.secret", "appsflyer_dev_key": " Kq7TzR2wLp9XnB4vHd6Jsc ",
      "facebook_app_id": "fb-1", "gameanalytics_game_key": "gk",
      "gameanalytics_secret_key": "gs"})");
  ASSERT_TRUE(std::holds_alternative<BackendSettings>(result));
  const auto& settings = std::get<BackendSettings>(result);
  // The spaces around the key in the JSON are trimmed.
  EXPECT_EQ(settings.appsFlyerDevKey, "Kq7TzR2wLp9XnB4vHd6Jsc");
  EXPECT_EQ(settings.facebookAppId, "fb-1");
  EXPECT_EQ(settings.gameAnalyticsGameKey, "gk");
  EXPECT_EQ(settings.gameAnalyticsSecretKey, "gs");

  const std::string error = ErrorOf(R"({"base_url": "https://h/t", "game_id": 7,
      "secret_key_file": "game.secret", "appsflyer_dev_key": 12345})");
  EXPECT_NE(error.find("\"appsflyer_dev_key\" must be a string"), std::string::npos) << error;
  // A message may name the setting and the expected type but must not echo the value, because a
  // key typed without quotes would otherwise end up in a log.
  EXPECT_EQ(error.find("12345"), std::string::npos) << error;
}

TEST_F(BackendSettingsFile, TheSecretMayComeFromTheEnvironment) {
  setenv("MAKIRU_SECRET_KEY", "from-env", 1);
  // Neither secret setting is given in the JSON, so the environment is the only source left.
  const auto result = Load(R"({"base_url": "https://h/tracker", "game_id": 1})");
  ASSERT_TRUE(std::holds_alternative<BackendSettings>(result));
  EXPECT_EQ(std::get<BackendSettings>(result).secretKey, "from-env");
}

TEST_F(BackendSettingsFile, EveryWrongSettingIsNamedWithTheFileAndNeverShowsTheSecret) {
  const std::string file = (_dir / "backend.json").string();
  // Most entries carry the secret inline, so the check below has something to catch if a message
  // quotes its input. An unknown name such as "gameid" is refused rather than ignored, which
  // brings a misspelt setting to light.
  const std::pair<const char*, const char*> cases[] = {
      {"{", "is not valid JSON"},
      {"[]", "must hold one JSON object"},
      {R"({"game_id": 1, "secret_key": "top-secret-42"})", "\"base_url\" is missing"},
      {R"({"base_url": "http://h/t", "game_id": 1, "secret_key": "top-secret-42"})",
       "\"base_url\" must be an https:// address"},
      {R"({"base_url": 5, "game_id": 1, "secret_key": "top-secret-42"})",
       "\"base_url\" must be a string"},
      {R"({"base_url": "https://h/t", "secret_key": "top-secret-42"})", "\"game_id\" is missing"},
      {R"({"base_url": "https://h/t", "game_id": "1", "secret_key": "top-secret-42"})",
       "\"game_id\" must be a whole number above 0"},
      {R"({"base_url": "https://h/t", "game_id": 0, "secret_key": "top-secret-42"})",
       "\"game_id\" must be a whole number above 0"},
      {R"({"base_url": "https://h/t", "game_id": 1})", "\"secret_key_file\" is missing"},
      {R"({"base_url": "https://h/t", "game_id": 1, "secret_key_file": "nope"})",
       "\"secret_key_file\" names a file that cannot be read"},
      {R"({"base_url": "https://h/t", "game_id": 1, "secret_key": "top-secret-42",
          "secret_key_file": "game.secret"})",
       "\"secret_key\" and \"secret_key_file\" cannot both be given"},
      {R"({"base_url": "https://h/t", "game_id": 1, "secret_key": "top-secret-42",
          "ca_file": "missing.pem"})",
       "\"ca_file\" names a file that cannot be read"},
      {R"({"base_url": "https://h/t", "game_id": 1, "secret_key": "top-secret-42",
          "persistent_progress": "yes"})",
       "\"persistent_progress\" must be true or false"},
      {R"({"base_url": "https://h/t", "game_id": 1, "secret_key": "top-secret-42", "gameid": 1})",
       "\"gameid\" is not a known setting"},
  };
  for (const auto& [json, what] : cases) {
    const std::string message = ErrorOf(json);
    // rfind with position 0 can only match at the very start, so this demands that the message
    // begin with the file's path.
    EXPECT_EQ(message.rfind(file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(what), std::string::npos) << message;
    EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
  }
  EXPECT_NE(LoadBackendSettings(_dir / "absent.json").index(), 0u);
}

}  // namespace
}  // namespace makiru
