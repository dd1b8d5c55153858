#include "platform/sdk/SdkCallLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/DesktopAppsFlyer.h"

namespace makiru {
namespace {

namespace fs = std::filesystem;

class SdkCallLogTest : public ::testing::Test {
 protected:
  SdkCallLogTest()
      : folder(fs::temp_directory_path() / ("makiru-sdklog-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
  }
  ~SdkCallLogTest() override { fs::remove_all(folder); }

  std::vector<Json> Lines(const std::string& service) const {
    std::vector<Json> lines;
    std::ifstream in(folder / "sdk" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, a broken line becomes a discarded value, which fails the check
      // below and names the line instead of ending the test. A missing file simply yields no
      // lines.
      lines.push_back(Json::parse(line, nullptr, false));
      EXPECT_FALSE(lines.back().is_discarded()) << line;
    }
    return lines;
  }

  fs::path folder;
  Console::Capture console;
};

TEST_F(SdkCallLogTest, EachCallIsOneJsonLineInTheFileOfItsService) {
  auto log = std::make_shared<JsonLinesSdkLog>(folder / "sdk");
  DesktopGameAnalytics analytics(log, "game-key", "ga-secret");
  analytics.SetCustomId("77");
  analytics.Initialize();
  // The quote and the line break must be escaped in the file. A raw line break would split this
  // call into two lines and upset the count of 3.
  analytics.NewDesignEvent("Quote\"and\nnewline");
  DesktopAppsFlyer appsFlyer(log, nullptr);
  appsFlyer.InitSdk("dev-secret", "com.example.game", {});
  appsFlyer.SendEvent("FirstSession", AppsFlyerEventValues{{"Source", "Organic"}, {"A", "1"}});

  const auto lines = Lines("gameanalytics");
  ASSERT_EQ(lines.size(), 3u);
  for (const Json& line : lines) {
    EXPECT_EQ(line["service"], "gameanalytics");
    EXPECT_EQ(line["time"].get<std::string>().size(), 24u);  // 2026-01-02T10:11:12.345Z
  }
  EXPECT_EQ(lines[0]["call"], "SetCustomId");
  EXPECT_EQ(lines[2]["args"]["eventId"], "Quote\"and\nnewline");
  const auto events = Lines("appsflyer");
  ASSERT_EQ(events.size(), 2u);
  // Compared as text to pin down the order as well: "Source" stays ahead of "A", as it was given,
  // instead of being sorted.
  EXPECT_EQ(events[1]["args"].dump(),
            R"({"eventName":"FirstSession","eventValues":{"Source":"Organic","A":"1"}})");

  // The secrets are not in any file.
  for (const auto& entry : fs::directory_iterator(folder / "sdk")) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("ga-secret"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("dev-secret"), std::string::npos) << entry.path();
  }
}

TEST_F(SdkCallLogTest, AFolderThatCannotBeMadeCostsOneWarningUntilItWorksAgain) {
  fs::create_directories(folder);
  // The temporary stream closes at the end of the statement, leaving a plain file under the name
  // that the log needs for its folder.
  std::ofstream(folder / "sdk") << "a file where the folder should be";
  JsonLinesSdkLog log(folder / "sdk");
  for (int i = 0; i < 3; ++i) log.Record("facebook", "ActivateApp", Json::object());
  log.Record("appsflyer", "StartSdk", Json::object());
  // Three failures for one service and one for another give two warnings, so repeats are held back
  // per service rather than for the whole log.
  ASSERT_EQ(console.Lines().size(), 2u);  // one per service
  EXPECT_EQ(console.Lines()[0].channel, ConsoleChannel::Warning);
  EXPECT_NE(console.Lines()[0].text.find((folder / "sdk" / "facebook.jsonl").string()),
            std::string::npos);

  fs::remove(folder / "sdk");
  log.Record("facebook", "ActivateApp", Json::object());
  // The same log object recovers once the obstacle is gone. One line means that the three failed
  // calls were dropped, not saved up and written later.
  EXPECT_EQ(Lines("facebook").size(), 1u);
  EXPECT_EQ(console.Lines().size(), 2u);
}

TEST_F(SdkCallLogTest, AFullDiskCostsOneWarning) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_directories(folder / "sdk");
  // On Linux this device can be opened, but writes to it fail for lack of space, so the error
  // appears while writing and not on opening.
  fs::create_symlink("/dev/full", folder / "sdk" / "engineanalytics.jsonl");
  JsonLinesSdkLog log(folder / "sdk");
  for (int i = 0; i < 3; ++i) log.Record("engineanalytics", "CustomEvent", Json{{"i", i}});
  ASSERT_EQ(console.Lines().size(), 1u);
  EXPECT_NE(console.Lines()[0].text.find("disk full"), std::string::npos);
}

}  // namespace
}  // namespace makiru
