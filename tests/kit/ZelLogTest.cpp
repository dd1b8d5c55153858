/*
 * Checks which log calls reach the console, on which channel and in what exact text. A message has
 * to pass two gates: the class-wide switch IsDebugModeOn and the logger's own threshold. The
 * fixture turns the switch on and captures the console, so each test compares complete lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ZelLog.h"
#include "platform/Console.h"

namespace makiru {
namespace {

class ZelLogTest : public ::testing::Test {
 protected:
  // The old value is saved in the initializer list, which runs before the body overwrites it. The
  // destructor puts it back, since the switch outlives the test.
  ZelLogTest() : _previous(ZelLog::IsDebugModeOn) { ZelLog::IsDebugModeOn = true; }
  ~ZelLogTest() override { ZelLog::IsDebugModeOn = _previous; }

  // Calls every public entry point once and returns what reached the console.
  std::vector<ConsoleLine> LogAllLevels(const ZelLog& log) {
    // Cleared first, so the result holds the lines of this logger alone even when a test calls
    // this in a loop.
    console.Clear();
    log.Debug("d");
    log.Info("i");
    log.Warning("w");
    log.Error("e");
    return console.Lines();
  }

  Console::Capture console;

 private:
  bool _previous;
};

// Without a prefix the blank after the tag stays, which is why these lines read "[Tag] :" with a
// space before the colon.
const ConsoleLine kDebugLine{ConsoleChannel::Warning, "[DEBUG] [Tag] : d"};
const ConsoleLine kInfoLine{ConsoleChannel::Info, "[Tag] : i"};
const ConsoleLine kWarningLine{ConsoleChannel::Warning, "[Tag] : w"};
const ConsoleLine kErrorLine{ConsoleChannel::Error, "[Tag] : e"};

struct ThresholdCase {
  DebugLevels threshold;
  std::vector<ConsoleLine> printed;
};

TEST_F(ZelLogTest, TheThresholdLetsThroughOnlyMessagesAtOrAboveIt) {
  // None and Debug give the same result, as do Exception and Error. Special lies above every level
  // logged here, so it hides even errors.
  const std::vector<ThresholdCase> cases = {
      {DebugLevels::None, {kDebugLine, kInfoLine, kWarningLine, kErrorLine}},
      {DebugLevels::Debug, {kDebugLine, kInfoLine, kWarningLine, kErrorLine}},
      {DebugLevels::Info, {kInfoLine, kWarningLine, kErrorLine}},
      {DebugLevels::Warning, {kWarningLine, kErrorLine}},
      {DebugLevels::Exception, {kErrorLine}},
      {DebugLevels::Error, {kErrorLine}},
      {DebugLevels::Special, {}},
  };
  for (const auto& c : cases) {
    const ZelLog log("Tag", c.threshold);
    EXPECT_EQ(LogAllLevels(log), c.printed) << "threshold " << static_cast<int>(c.threshold);
  }
}

TEST_F(ZelLogTest, TheMasterSwitchSilencesEveryLogger) {
  // The switch wins over the threshold: a logger at None, which would print all four lines, stays
  // silent.
  ZelLog::IsDebugModeOn = false;
  EXPECT_TRUE(LogAllLevels(ZelLog("Tag", DebugLevels::None)).empty());
  EXPECT_TRUE(LogAllLevels(ZelLog("Other", DebugLevels::Error)).empty());
  ZelLog::IsDebugModeOn = true;
  EXPECT_EQ(LogAllLevels(ZelLog("Tag", DebugLevels::Error)), std::vector<ConsoleLine>{kErrorLine});
}

struct FormatCase {
  std::string tag;
  std::string prefix;
  std::string line;
};

TEST_F(ZelLogTest, LinesAreTheTagThePrefixInBracketsAColonAndTheText) {
  // The tag brings its own trailing blank and the prefix brings none, so "ZelTq" with "Initialize"
  // gives "[ZelTq] [Initialize]: ", and an empty part leaves no brackets behind.
  const std::vector<FormatCase> cases = {
      {"ZelTq", "Initialize", "[ZelTq] [Initialize]: Already initialized!"},
      {"PanelManager", "", "[PanelManager] : Already initialized!"},
      {"", "Close", "[Close]: Already initialized!"},
      {"", "", ": Already initialized!"},
  };
  for (const auto& c : cases) {
    console.Clear();
    ZelLog(c.tag, DebugLevels::None).Warning("Already initialized!", c.prefix);
    EXPECT_EQ(console.Lines(), (std::vector<ConsoleLine>{{ConsoleChannel::Warning, c.line}}))
        << "tag \"" << c.tag << "\", prefix \"" << c.prefix << "\"";
  }
}

TEST_F(ZelLogTest, DebugLinesGoToTheWarningChannelMarkedInFrontOfTheTag) {
  ZelLog("ZelTq", DebugLevels::Debug).Debug("handshake sent", "Initialize");
  EXPECT_EQ(console.Lines(),
            (std::vector<ConsoleLine>{
                {ConsoleChannel::Warning, "[DEBUG] [ZelTq] [Initialize]: handshake sent"}}));
}

TEST_F(ZelLogTest, TheComponentNameIsEmptyOrTheTagInBracketsWithATrailingBlank) {
  ZelLog log;
  EXPECT_EQ(log.ComponentName(), "");
  EXPECT_EQ(log.DebugLevel(), DebugLevels::None);
  // The setter takes the bare tag, while the getter returns it in its printed form. An empty tag
  // yields no blank either, so lines without a tag start cleanly.
  log.SetComponentName("PopupManager");
  EXPECT_EQ(log.ComponentName(), "[PopupManager] ");
  log.SetComponentName("");
  EXPECT_EQ(log.ComponentName(), "");
  log.SetDebugLevel(DebugLevels::Special);
  log.Error("hidden");
  EXPECT_TRUE(console.Lines().empty());
}

}  // namespace
}  // namespace makiru
