/*
 * Runs the tracker's command line in-process through tracker::RunTracker, handing it an argument
 * list and two string streams, and checks the status, output and error text that come back. Each
 * test gets a fresh temporary folder holding a key file but no store, so the presence of the store
 * file afterwards shows whether a command made one. Tests write the placeholders FILE and SECRET,
 * and the fixture's Tracker puts the real paths in before the run. Status 2 goes with a refused
 * command line, 1 with a well-formed command that finds no store or no player, and 0 with success.
 */
#include "tracker/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace makiru::tracker_test {
namespace {

// The two streams are kept apart so that a test can demand an empty out next to a message in err.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class TrackerCommandLineTest : public ::testing::Test {
 protected:
  TrackerCommandLineTest() {
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a string of
    // our own with writable bytes, and it must end in exactly those six X's.
    std::string pattern = (std::filesystem::temp_directory_path() / "tracker-cli-XXXXXX").string();
    _folder = mkdtemp(pattern.data());
    // Only a path: the file itself appears when a command makes the store.
    db = (_folder / "tracker.db").string();
    secret = (_folder / "game.secret").string();
    // The stream is a temporary and closes at the end of this statement, so the key is on disk
    // before a command reads it.
    std::ofstream(secret) << "0123456789abcdef\n";
  }
  // Takes the store along with the key file, and whatever else a command left in the folder.
  ~TrackerCommandLineTest() override { std::filesystem::remove_all(_folder); }

  // The command line with FILE replaced by the test's store and SECRET by its key file.
  Outcome Tracker(std::vector<std::string> args) {
    for (std::string& arg : args) {
      // Only a whole argument is replaced, so "--db=FILE" would reach the command as it stands; a
      // test of the joined form has to build it from db itself. The list is a copy, and the
      // caller's keeps its placeholders.
      if (arg == "FILE") arg = db;
      if (arg == "SECRET") arg = secret;
    }
    std::ostringstream out, err;
    const int status = tracker::RunTracker(args, out, err);
    return {status, out.str(), err.str()};
  }

  std::string db;
  std::string secret;

 private:
  std::filesystem::path _folder;
};

TEST_F(TrackerCommandLineTest, WrongCommandLinesAreRefusedWithStatus2AndTouchNoStore) {
  // Each message is a fragment looked for in err, so a row may stop short of the full text. Limits
  // are tried just outside their ends: levels 0 and 11 around 1 to 10, port 65536 after 65535. The
  // last row nests 100000 brackets against a limit of 512, and has to come back as an ordinary
  // refusal.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "The commands:"},
      {{"frobnicate"}, "unknown command \"frobnicate\" (commands: serve, game, quality"},
      {{"game", "frobnicate"}, "unknown command \"game frobnicate\" (game commands: add, set)"},
      {{"game"}, "game needs one of its commands: add, set"},
      {{"fault", "--db", "FILE"}, "fault needs one of its commands: set, show"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"game", "add", "--db", "FILE", "--id", "1"}, "--secret-file is required"},
      {{"game", "add", "--db", "FILE", "--id", "x", "--secret-file", "SECRET"},
       "--id needs a whole number, not \"x\""},
      {{"game", "add", "--db", "FILE", "--id", "0", "--secret-file", "SECRET"},
       "--id 0 is no game id"},
      {{"game", "add", "--db", "FILE", "--id", "1", "--secret-file", "SECRET", "--colour", "red"},
       "unknown option \"--colour\""},
      {{"game", "add", "--db", "FILE", "--id", "1", "--id", "2", "--secret-file", "SECRET"},
       "--id: At Most 1 required but received 2"},
      {{"game", "add", "--db", "FILE", "--id", "1", "--secret-file", "SECRET", "2"},
       "unexpected \"2\""},
      {{"game", "set", "--db", "FILE", "--id", "1", "--game-settings", "{broken"},
       "--game-settings needs a JSON text"},
      {{"game", "set", "--db", "FILE", "--id", "1", "--game-settings", "[1]"},
       "--game-settings needs a JSON object"},
      {{"game", "set", "--db", "FILE", "--id", "1", "--game-settings", "{}", "--raw-game-settings",
        "x"},
       "--game-settings excludes --raw-game-settings"},
      {{"game", "set", "--db", "FILE", "--id", "1", "--ab-test", "7"}, "--ab-test needs ID:GROUP"},
      {{"game", "set", "--db", "FILE", "--id", "1", "--min-client-version", "new"},
       "--min-client-version needs a number"},
      {{"quality", "set", "--db", "FILE", "--game", "1", "--model", "*", "--level", "11"},
       "--level needs a quality level from 1 to 10, not 11"},
      {{"quality", "set", "--db", "FILE", "--game", "1", "--model", "*", "--level", "0"},
       "--level needs a quality level from 1 to 10, not 0"},
      {{"quality", "set", "--db", "FILE", "--game", "1", "--model", "*", "--level", "4.5"},
       "--level needs a whole number"},
      {{"attribution", "set", "--db", "FILE", "--game", "1", "--device", "", "--media-source", "s"},
       "--device and --media-source need a text"},
      {{"fault", "set", "--db", "FILE", "--mode", "slow"}, "--mode needs none, 500, garbage"},
      {{"fault", "set", "--db", "FILE", "--mode", "500", "--count", "0"},
       "--count needs 1 or more"},
      {{"report", "--db", "FILE", "--game", "1"}, "--player is required"},
      {{"serve", "--db", "FILE", "--cert", "c.pem"}, "--key is required"},
      {{"serve", "--db", "FILE", "--cert", "c", "--key", "k", "--port", "65536"},
       "--port needs a number from 0 to 65535"},
      {{"serve", "--db", "FILE", "--cert", "c", "--key", "k", "--trusted-proxy", "127.0.0.1",
        "--trusted-proxy", "localhost"},
       "--trusted-proxy needs an IPv4 or IPv6 address, not \"localhost\""},
      {{"game", "set", "--db", "FILE", "--id", "1", "--remote-settings",
        std::string(100000, '[') + std::string(100000, ']')},
       "--remote-settings is nested deeper than 512 levels"},
  };
  for (const auto& row : cases) {
    const Outcome run = Tracker(row.args);
    std::string line;
    // Built from the row and not from what ran, so a failure shows FILE and SECRET instead of
    // temporary paths.
    for (const std::string& arg : row.args) line += arg + " ";
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << line << "gave: " << run.err;
    EXPECT_EQ(run.out, "") << line;
    // The rows share one folder, so a store made by one row fails this check for the rows after it
    // too; the first line reported is the culprit.
    EXPECT_FALSE(std::filesystem::exists(db)) << line << "made the store";
  }
  // A refusal says where the command's own help is.
  EXPECT_NE(
      Tracker({"quality", "set", "--db", "FILE", "--game", "1", "--model", "*", "--level", "11"})
          .err.find("(makiru-tracker quality set --help shows the options)"),
      std::string::npos);
}

TEST_F(TrackerCommandLineTest, ReadCommandsNameAMissingStoreAndMakeNone) {
  // The first list spells out its type so that the type of the whole braced range can be deduced
  // from it. The status is 1 and not 2 because these command lines are well formed; what is absent
  // is the store.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", "--db", "FILE", "--game", "1", "--player", "1"},
        {"performance", "--db", "FILE", "--game", "1"},
        {"fault", "show", "--db", "FILE"}}) {
    const Outcome run = Tracker(args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_NE(run.err.find("there is no store " + db), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(db)) << args[0] << " made the store";
  }
}

TEST_F(TrackerCommandLineTest, GoodCommandLinesRunWithEitherFormOfValue) {
  // Here the store comes into being, with the game 3 that the quality and report commands below
  // name. Joined and separate values are mixed in one command on purpose.
  EXPECT_EQ(Tracker({"game", "add", "--db=" + db, "--id=3", "--secret-file", "SECRET"}).status, 0);
  // Both ends of the accepted range; 0 and 11 are refused in the table above.
  for (const char* level : {"1", "10"}) {
    EXPECT_EQ(
        Tracker({"quality", "set", "--db", "FILE", "--game", "3", "--model", "*", "--level", level})
            .status,
        0)
        << level;
  }
  EXPECT_EQ(Tracker({"fault", "set", "--db", "FILE", "--mode", "500", "--count", "2"}).status, 0);
  // A separate run, so the fault can only have come through the store file.
  const Outcome shown = Tracker({"fault", "show", "--db", "FILE"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "500 count=2\n");
  // The store and the game exist this time, so the message is about the player, still with status
  // 1.
  const Outcome missing = Tracker({"report", "--db", "FILE", "--game", "3", "--player", "9"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("there is no player 9 in game 3"), std::string::npos);
}

TEST_F(TrackerCommandLineTest, HelpAndVersion) {
  const Outcome help = Tracker({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("makiru-tracker game add --db FILE|URL --id N --secret-file FILE"),
            std::string::npos)
      << help.out;
  const Outcome report = Tracker({"report", "--help"});
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.out.find("makiru-tracker report"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("--player ID"), std::string::npos) << report.out;
  // A command's help leaves out the options of other commands: --secret-file belongs to "game
  // add".
  EXPECT_EQ(report.out.find("--secret-file"), std::string::npos) << report.out;
  const Outcome gameSet = Tracker({"game", "set", "--help"});
  EXPECT_NE(gameSet.out.find("--raw-remote-settings TEXT"), std::string::npos) << gameSet.out;
  // rfind from position 0 can only match at the very start, so the output must begin with the
  // program's name while the version after it stays free to change.
  EXPECT_EQ(Tracker({"--version"}).out.rfind("makiru-tracker ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(db));
}

}  // namespace
}  // namespace makiru::tracker_test
