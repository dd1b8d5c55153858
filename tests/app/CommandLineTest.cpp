/*
 * Checks how a list of arguments becomes a CommandLine, or an error text when it is refused. Two
 * helpers split the outcomes: Parsed expects options and hands them on, while ErrorOf expects none
 * and hands on the message. The cases cover the defaults, a full screenshot run, accepted values
 * at the ends of the numeric ranges, refused values with their messages, and options the usage
 * text must name. The arguments are lists held in memory, so no engine is started.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace makiru {
namespace {

CommandLine Parsed(const std::vector<std::string>& args) {
  // A refused list fails the test with the parser's own message but does not end it: value_or then
  // supplies default options, so the caller's checks still run instead of reading an empty
  // optional.
  const ParsedCommandLine parsed = ParseCommandLine(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  return parsed.options.value_or(CommandLine{});
}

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
  EXPECT_EQ(options.size, (ScreenSize{1125, 2436}));
}

TEST(CommandLine, AScreenshotRunIsHeadlessWithItsTimeAndSize) {
  const CommandLine options =
      Parsed({"--screenshot", "out/a.png", "--at", "2.5", "--size", "450x975", "--seconds", "4",
              "--fps", "60", "--data-dir", "d", "--replay", "taps.txt"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.screenshot, "out/a.png");
  EXPECT_EQ(options.screenshotAt, 2.5);
  EXPECT_EQ(options.size, (ScreenSize{450, 975}));
  EXPECT_EQ(options.seconds, 4);
  EXPECT_EQ(options.fps, 60);
  EXPECT_EQ(options.dataDir, "d");
  EXPECT_EQ(options.replay, "taps.txt");
  // An --at that was not given stays unset, which is different from an explicit 0: the field is
  // optional, so code must test for presence and not for a value above zero.
  EXPECT_FALSE(Parsed({"--screenshot", "a.png"}).screenshotAt);
  EXPECT_EQ(Parsed({"--screenshot", "a.png", "--at", "0"}).screenshotAt, 0.0);
}

TEST(CommandLine, TheLimitsOfARunAreAccepted) {
  // These values sit exactly on the upper bounds, so the bounds are inclusive: 1e7 seconds passes
  // here, and the refusal text below prints the same limit as 10000000.
  const CommandLine longest = Parsed({"--seconds", "1e7", "--fps", "1000", "--tap-rate", "1000"});
  EXPECT_EQ(longest.seconds, 1e7);
  EXPECT_EQ(longest.fps, 1000);
  EXPECT_EQ(longest.tapRate, 1000);
  const CommandLine slowest = Parsed({"--seconds", "0.001", "--fps", "1", "--tap-rate", "0.01"});
  EXPECT_EQ(slowest.fps, 1);
  EXPECT_EQ(slowest.tapRate, 0.01);
  EXPECT_FALSE(slowest.backgroundAt);
  EXPECT_EQ(Parsed({"--background-at", "0"}).backgroundAt, 0.0);
  EXPECT_EQ(Parsed({"--background-at", "1e7"}).backgroundAt, 1e7);
}

TEST(CommandLine, BadValuesAreRefusedWithTheOptionsName) {
  // Messages are matched as substrings, so an entry may hold just the start of the text: "--size
  // needs a size" also matches the longer form that ends in an example.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "450"}, "--size needs a size such as 450x975"},
      {{"--size", "0x975"}, "--size needs a size"},
      {{"--size", "45.5x975"}, "--size needs a size"},
      {{"--size", "axb"}, "--size needs a size"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at needs a number of seconds"},
      {{"--screenshot", "a.png", "--at", "soon"}, "--at needs a number of seconds"},
      {{"--at", "2"}, "--at needs --screenshot"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--replay"}, "--replay needs a value"},
      {{"--seconds", "0"}, "--seconds needs a positive number"},
      {{"--fps", "fast"}, "--fps needs a positive number"},
      {{"--window"}, "unknown option \"--window\""},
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
  // args[0] labels a failure, so each list in the table needs at least one element.
  for (const auto& [args, message] : cases)
    EXPECT_NE(ErrorOf(args).find(message), std::string::npos)
        << args[0] << " gave: " << ErrorOf(args);
}

TEST(CommandLine, TheUsageTextDescribesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option :
       {"--headless", "--seconds S", "--fps N", "--data-dir DIR", "--screenshot PATH", "--at T",
        "--size WxH", "--replay FILE", "--background-at T", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace makiru
