/*
 * Checks how ChooseBackend picks the backend settings from the command line, a named file and the
 * default file. The fixture gives each test its own temporary directory and points XDG_CONFIG_HOME
 * into it, so the user's real configuration plays no part, and its destructor restores the
 * environment. Options turns an argument list into the parsed form that ChooseBackend takes.
 */
#include "app/BackendSetup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace makiru {
namespace {

namespace fs = std::filesystem;

class BackendChoiceTest : public ::testing::Test {
 protected:
  BackendChoiceTest() {
    std::string pattern = (fs::temp_directory_path() / "makiru-choice-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable string.
    _dir = mkdtemp(pattern.data());
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    if (previous) _previous = previous;
    // The directory is only named, not created, so there is no default file until a test puts one
    // there.
    setenv("XDG_CONFIG_HOME", (_dir / "config").c_str(), 1);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // test reads the file.
    std::ofstream(_dir / "settings.json")
        << R"({"base_url": "https://127.0.0.1:1/tracker", "game_id": 3, "secret_key": "k"})";
  }
  ~BackendChoiceTest() override {
    if (_previous)
      setenv("XDG_CONFIG_HOME", _previous->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(_dir);
  }

  static CommandLine Options(const std::vector<std::string>& args) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    // A failed parse is recorded as a test failure, and default options let the test run on
    // without reading an empty optional.
    return parsed.options.value_or(CommandLine{});
  }

  fs::path _dir;
  std::optional<std::string> _previous;
};

TEST_F(BackendChoiceTest, WithoutSettingsThereIsNoBackend) {
  const auto choice = ChooseBackend(Options({"--headless"}));
  ASSERT_TRUE(std::holds_alternative<BackendChoice>(choice));
  EXPECT_FALSE(std::get<BackendChoice>(choice).settings);
  EXPECT_FALSE(std::get<BackendChoice>(choice).offline);
}

TEST_F(BackendChoiceTest, TheNamedFileTheDefaultFileAndTheOverrides) {
  const std::string file = (_dir / "settings.json").string();
  auto choice = ChooseBackend(Options(
      {"--backend-config", file, "--backend", "https://example.test/tracker/", "--offline"}));
  ASSERT_TRUE(std::holds_alternative<BackendChoice>(choice));
  // Refers into choice, so these checks must come before choice is assigned again.
  const BackendChoice& named = std::get<BackendChoice>(choice);
  ASSERT_TRUE(named.settings);
  EXPECT_EQ(named.settings->gameId, 3);
  // The command line's address replaces the file's and loses its trailing slash, while the game id
  // still comes from the file.
  EXPECT_EQ(named.settings->baseUrl, "https://example.test/tracker");
  EXPECT_TRUE(named.offline);

  fs::create_directories(_dir / "config" / "makiru");
  fs::copy_file(file, _dir / "config" / "makiru" / "backend.json");
  choice = ChooseBackend(Options({}));
  ASSERT_TRUE(std::holds_alternative<BackendChoice>(choice));
  ASSERT_TRUE(std::get<BackendChoice>(choice).settings);
  EXPECT_EQ(std::get<BackendChoice>(choice).settings->baseUrl, "https://127.0.0.1:1/tracker");
}

TEST_F(BackendChoiceTest, ABadAddressOrAnAddressWithoutSettingsIsAnError) {
  const std::string file = (_dir / "settings.json").string();
  auto choice = ChooseBackend(Options({"--backend-config", file, "--backend", "http://x/t"}));
  ASSERT_TRUE(std::holds_alternative<BackendSettingsError>(choice));
  EXPECT_EQ(std::get<BackendSettingsError>(choice).message,
            "--backend must be an https:// address");
  choice = ChooseBackend(Options({"--backend", "https://x/t"}));
  ASSERT_TRUE(std::holds_alternative<BackendSettingsError>(choice));
  // Only part of the message is compared: it has to name the option that would supply the
  // settings.
  EXPECT_NE(std::get<BackendSettingsError>(choice).message.find("--backend-config FILE"),
            std::string::npos);
  EXPECT_FALSE(ParseCommandLine({"--backend-config"}).options) << "the option needs its value";
}

}  // namespace
}  // namespace makiru
