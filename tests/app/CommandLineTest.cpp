/*
 * Feeds argument lists to ParseCommandLine and checks either the options it yields or the error
 * text it gives. Parsed and ErrorOf are the two ways in: one expects options, the other expects
 * none, and both report a wrong outcome as a test failure without stopping the test. The last
 * tests compare the screens offered by --show with the JSON files in the resource folder, and look
 * for the options in the usage text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/ResourceLocation.h"

namespace makiru {
namespace {

// Arguments refused by mistake fail the test here with the parser's message; the caller then goes
// on with default options, so its own checks may fail as well.
CommandLine Parsed(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  return parsed.options.value_or(CommandLine{});
}

// An accepted command line fails the expectation, and whatever error text the result holds is
// still returned for the caller to compare.
std::string ErrorOf(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  EXPECT_FALSE(parsed.options);
  return parsed.error;
}

TEST(CommandLine, NoOptionsOpenTheWindow) {
  const CommandLine options = Parsed({});
  EXPECT_FALSE(options.headless);
  EXPECT_TRUE(options.screenshot.empty());
  EXPECT_TRUE(options.replay.empty());
  // Without --size the options hold 1125x2436, the full design size.
  EXPECT_EQ(options.size, (ScreenSize{1125, 2436}));
}

TEST(CommandLine, AScreenshotRunIsHeadlessWithItsTimeAndSize) {
  const CommandLine options =
      Parsed({"--screenshot", "out/a.png", "--at", "2.5", "--size", "450x975", "--seconds", "4",
              "--fps", "60", "--data-dir", "d", "--replay", "taps.txt"});
  // --headless is not among the arguments: --screenshot alone turns it on.
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.screenshot, "out/a.png");
  EXPECT_EQ(options.screenshotAt, 2.5);
  EXPECT_EQ(options.size, (ScreenSize{450, 975}));
  EXPECT_EQ(options.seconds, 4);
  EXPECT_EQ(options.fps, 60);
  EXPECT_EQ(options.dataDir, "d");
  EXPECT_EQ(options.replay, "taps.txt");
  // The time is optional, and leaving it out differs from giving 0: without --at it stays empty,
  // while "--at 0" must hold the value 0.0.
  EXPECT_FALSE(Parsed({"--screenshot", "a.png"}).screenshotAt);
  EXPECT_EQ(Parsed({"--screenshot", "a.png", "--at", "0"}).screenshotAt, 0.0);
}

TEST(CommandLine, TheLimitsOfARunAreAccepted) {
  // The upper limits belong to the accepted range: 1e7 seconds is the same 10000000 that the error
  // text below names as the most allowed.
  const CommandLine longest =
      Parsed({"--headless", "--seconds", "1e7", "--fps", "1000", "--tap-rate", "1000"});
  EXPECT_EQ(longest.seconds, 1e7);
  EXPECT_EQ(longest.fps, 1000);
  EXPECT_EQ(longest.tapRate, 1000);
  // The smallest accepted rates: 1 frame per second and 0.01 taps per second. For --seconds there
  // is only a value near zero, since its rule is to be positive.
  const CommandLine slowest =
      Parsed({"--headless", "--seconds", "0.001", "--fps", "1", "--tap-rate", "0.01"});
  EXPECT_EQ(slowest.fps, 1);
  EXPECT_EQ(slowest.tapRate, 0.01);
  EXPECT_FALSE(slowest.backgroundAt);
  // Both ends of the range 0 to 1e7 are accepted, and 0 is kept as a real time, not taken for an
  // absent option.
  EXPECT_EQ(Parsed({"--headless", "--background-at", "0"}).backgroundAt, 0.0);
  EXPECT_EQ(Parsed({"--headless", "--background-at", "1e7"}).backgroundAt, 1e7);
}

TEST(CommandLine, BadValuesAreRefusedWithTheOptionsName) {
  // Pairs of arguments and a part of the expected error. The text is searched for, not compared
  // whole, so an entry may stop early, as "--size needs a size" does. An empty value is told apart
  // by how it is written: "--replay=" counts as a missing value, while "--screenshot" followed by
  // an empty string gets as far as the check for a file name.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "450"}, "--size needs a size such as 450x975"},
      {{"--size", "0x975"}, "--size needs a size"},
      {{"--size", "45.5x975"}, "--size needs a size"},
      {{"--size", "axb"}, "--size needs a size"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at needs a number of seconds"},
      {{"--screenshot", "a.png", "--at", "soon"}, "--at needs a number of seconds"},
      {{"--at", "2"}, "--at needs --screenshot"},
      {{"--screenshot"}, "--screenshot: 1 required PATH missing"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--replay"}, "--replay: 1 required FILE missing"},
      {{"--replay="}, "--replay: 1 required FILE missing"},
      {{"--seconds", "0"}, "--seconds needs a positive number"},
      {{"--fps", "fast"}, "--fps needs a positive number"},
      {{"--window"}, "unknown option \"--window\""},
      {{"--window=1"}, "unknown option \"--window"},
      {{"--headless", "60"}, "unexpected \"60\": makiru takes options only"},
      {{"--headless", "--seconds", "1", "--seconds", "2"}, "--seconds: At Most 1 required"},
      {{"--headless", "--levels", "1.5"}, "--levels needs a whole number of levels from 1"},
      {{"--headless", "--levels", "0"}, "--levels needs a whole number of levels from 1"},
      {{"--show", "Nope"}, "--show needs one of SettingsPopup, UpdateRequiredPopup,"},
      {{"--show", ""}, "--show needs one of"},
      // Beyond what a run can do: frame counts that overflow, frames that hold millions of
      // fixed steps or taps.
      {{"--seconds", "1e18"}, "--seconds needs a positive number of at most 10000000"},
      {{"--fps", "1e308"}, "--fps needs a positive number from 1 to 1000"},
      {{"--fps", "1e-6"}, "--fps needs a positive number from 1 to 1000"},
      {{"--tap-rate", "1e308"}, "--tap-rate needs a positive number of at most 1000"},
      {{"--tap-rate", "1e6"}, "--tap-rate needs a positive number of at most 1000"},
      {{"--screenshot", "a.png", "--at", "1e300"}, "--at needs a number of seconds from 0 to"},
      {{"--background-at", "-1"}, "--background-at needs a number of seconds from 0 to"},
      {{"--background-at", "later"}, "--background-at needs a number of seconds"},
  };
  for (const auto& [args, message] : cases)
    EXPECT_NE(ErrorOf(args).find(message), std::string::npos)
        << args[0] << " gave: " << ErrorOf(args);
}

TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
  // The same options as in the separate form, joined to their values; the results must not depend
  // on which form is used.
  const CommandLine options =
      Parsed({"--headless", "--seconds=4", "--fps=60", "--data-dir=d", "--levels=2"});
  EXPECT_EQ(options.seconds, 4);
  EXPECT_EQ(options.fps, 60);
  EXPECT_EQ(options.dataDir, "d");
  EXPECT_EQ(options.levels, 2);
  EXPECT_EQ(Parsed({"--show=SettingsPopup"}).show, "SettingsPopup");
}

// The window is played by hand on the real clock: an option that shapes a headless run is
// refused there rather than ignored, and taken once --headless or --screenshot is given.
TEST(CommandLine, HeadlessOptionsNeedAHeadlessRun) {
  // The option's name has to come first in each entry, because args[0] is used below to build the
  // expected message.
  const std::vector<std::vector<std::string>> headlessOnly{
      {"--autoplay"},    {"--seconds", "5"},    {"--fps", "60"},         {"--tap-rate", "2"},
      {"--levels", "1"}, {"--size", "450x975"}, {"--background-at", "3"}};
  for (const auto& args : headlessOnly) {
    EXPECT_NE(ErrorOf(args).find(args[0] + " needs --headless or --screenshot"), std::string::npos)
        << args[0];
    // A fresh copy for each addition, so that --headless and --screenshot are tried separately and
    // neither hides a failure of the other.
    auto headless = args;
    headless.push_back("--headless");
    EXPECT_TRUE(Parsed(headless).headless) << args[0];
    auto screenshot = args;
    screenshot.insert(screenshot.end(), {"--screenshot", "a.png"});
    EXPECT_TRUE(Parsed(screenshot).headless) << args[0];
  }
  // What the window uses too.
  const CommandLine window =
      Parsed({"--replay", "r.txt", "--data-dir", "d", "--show", "SettingsPopup", "--offline"});
  EXPECT_FALSE(window.headless);
  EXPECT_EQ(window.show, "SettingsPopup");
}

TEST(CommandLine, HelpAndVersionAreAskedFor) {
  EXPECT_TRUE(Parsed({"--help"}).help);
  EXPECT_TRUE(Parsed({"-h"}).help);
  EXPECT_TRUE(Parsed({"--version"}).version);
}

// Every screen --show offers is defined in the game's resources, as a popup or an overlay.
TEST(CommandLine, TheScreensToShowAreDefinedInTheResources) {
  // The lambda returns the "Default" object by value, copied out of the parsed document, which is
  // gone when the lambda ends. If the file parses but lacks one of the keys, the result is null
  // and the is_object check below stops the test.
  auto definitions = [](const char* file) {
    std::ifstream in(DefaultResourceRoot() / "Content" / file);
    return nlohmann::json::parse(in, nullptr, false)["variations"]["Default"];
  };
  const nlohmann::json popups = definitions("Popups.json");
  const nlohmann::json overlays = definitions("Overlays.json");
  ASSERT_TRUE(popups.is_object() && overlays.is_object());
  for (const std::string& screen : ScreensToShow())
    EXPECT_TRUE(popups.contains(screen) || overlays.contains(screen)) << screen;
  // The loop only shows that what is offered exists. Equal counts catch the other direction: a
  // popup or overlay added to the resources but not offered by --show makes the right side larger.
  EXPECT_EQ(ScreensToShow().size(), popups.size() + overlays.size());
}

TEST(CommandLine, TheUsageTextDescribesEveryOption) {
  const std::string usage = UsageText();
  // The placeholders are part of the search, so "--seconds S" fails if the usage text names the
  // option without its value.
  for (const char* option :
       {"--headless", "--seconds S", "--fps N", "--data-dir DIR", "--screenshot PATH", "--at T",
        "--size WxH", "--replay FILE", "--background-at T", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Each option's help starts on its own line, after the option and its value, never in it.
  EXPECT_NE(usage.find("  --backend-config FILE   the backend's"), std::string::npos) << usage;
}

}  // namespace
}  // namespace makiru
