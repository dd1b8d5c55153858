/*
 * Checks how one report fans out to the engine's analytics and to GameAnalytics, by reading the
 * calls the desktop services record. The engine's service gets a report at once, while
 * GameAnalytics is started with the player id and so has its events held until the handshake
 * succeeds. FirstOpen waits for the handshake on both. Most tests therefore add a controller,
 * start the client and run the engine before they read the calls. What may happen once per
 * installation is remembered in the engine's store.
 */
#include "tracking/ZelAnalyticsController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/GameObject.h"
#include "tracking/TrackingFixture.h"
#include "tracking/ZelGameAnalyticsConnector.h"

namespace makiru::tracking_test {
namespace {

using Strings = std::vector<std::string>;

class AnalyticsTest : public TrackingFixture {
 protected:
  ZelAnalyticsController& AddController() {
    return engine.CreateGameObject("ZelAnalyticsController").AddComponent<ZelAnalyticsController>();
  }
};

TEST_F(AnalyticsTest, AReportReachesBothServicesInTheirOwnForms) {
  AddController();
  StartClient();
  // The handshake has to finish here, or GameAnalytics would still be holding the event when its
  // calls are read.
  Run(1);
  const Json parameters = {{"AbTestId", 3},     {"AbTestGroup", 1},     {"Result", "Allowed"},
                           {"AtStart", "True"}, {"IsInitial", "False"}, {"Count", 2}};
  ZelAnalyticsController::Report("ATTCustomOverlay", std::nullopt, &parameters);

  // The engine's service gets the dictionary unchanged, its members in order and type.
  const auto engineCalls = sdkLog->Of("engineanalytics");
  ASSERT_FALSE(engineCalls.empty());
  const Json& sent = engineCalls.back().args;
  EXPECT_EQ(sent["eventName"], "ATTCustomOverlay");
  // Comparing the dumped text checks the member order and the value types as well: 3 stays a
  // number and "True" a string.
  EXPECT_EQ(sent["parameters"].dump(),
            R"({"AbTestId":3,"AbTestGroup":1,"Result":"Allowed","AtStart":"True",)"
            R"("IsInitial":"False","Count":2})");
  // GameAnalytics gets a design event of the first four parameters.
  EXPECT_EQ(Calls("gameanalytics").back(),
            R"(NewDesignEvent {"eventId":"ATTCustomOverlay:AbTestId_3:AbTestGroup_1:)"
            R"(Result_Allowed:AtStart_True"})");
}

TEST_F(AnalyticsTest, FirstOpenIsReportedOnceTheHandshakeHasSucceeded) {
  AddController();
  Run(1);
  // Unlike an ordinary report, FirstOpen is not sent to the engine's service before the handshake
  // either.
  EXPECT_TRUE(sdkLog->Of("engineanalytics").empty());
  StartClient();
  Run(1);
  EXPECT_EQ(Calls("engineanalytics"),
            (Strings{R"(CustomEvent {"eventName":"FirstOpen","parameters":null})"}));
  // GameAnalytics starts with the player id, then reports.
  EXPECT_EQ(Calls("gameanalytics"),
            (Strings{R"(SetCustomId {"customId":"77"})",
                     R"(Initialize {"gameKey":"game-key","secretKeyGiven":true})",
                     R"(NewDesignEvent {"eventId":"FirstOpen"})"}));
}

TEST_F(AnalyticsTest, ReportsBeforeTheHandshakeReachGameAnalyticsOnlyAfterItInOrder) {
  AddController();
  ZelAnalyticsController::Report("One");
  const Json empty = Json::object();
  ZelAnalyticsController::Report("Two", std::nullopt, &empty);
  // The empty dictionary of "Two" brings only a warning; the event is still sent.
  EXPECT_EQ(sdkLog->Of("engineanalytics").size(), 2u);
  EXPECT_TRUE(sdkLog->Of("gameanalytics").empty());
  StartClient();
  Run(1);
  const Strings calls = Calls("gameanalytics");
  // The five are SetCustomId, Initialize, FirstOpen, One and Two: FirstOpen goes ahead of the held
  // events, although they were reported before it.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2], R"(NewDesignEvent {"eventId":"FirstOpen"})");
  EXPECT_EQ(calls[3], R"(NewDesignEvent {"eventId":"One"})");
  EXPECT_EQ(calls[4], R"(NewDesignEvent {"eventId":"Two"})");
  EXPECT_TRUE(console.Contains(ConsoleChannel::Warning,
                               "[DEBUG] [ZelAnalyticsConnectorBase] : You have tried to send an "
                               "event with empty parameters dictionary in Two event. You either "
                               "forgot to add keys in that dictionary, or unnecessarily added "
                               "that parameter variable."));
}

TEST_F(AnalyticsTest, WithoutAHandshakeGameAnalyticsIsNeverStarted) {
  AddController();
  ZelAnalyticsController::Report("Held");
  // A non-zero return code refuses the handshake, so there is no player id to start GameAnalytics
  // with.
  StartClient(R"({"ServerReturnCode":5})");
  Run(3);
  EXPECT_TRUE(sdkLog->Of("gameanalytics").empty());
  // The one call is "Held"; FirstOpen is missing because the handshake failed.
  EXPECT_EQ(sdkLog->Of("engineanalytics").size(), 1u);
}

TEST_F(AnalyticsTest, FirstLevelCompletedIsReportedOncePerInstallation) {
  AddController();
  ZelAnalyticsController::ReportFirstLevelCompleted();
  ZelAnalyticsController::ReportFirstLevelCompleted();
  EXPECT_EQ(Calls("engineanalytics"),
            (Strings{R"(CustomEvent {"eventName":"FirstLevelCompleted","parameters":null})"}));
  // The flag is in the store as soon as the event is reported, which is what stops the second call
  // above.
  EXPECT_EQ(engine.Store().GetInt("tqFirstLevelCompleted"), 1);
}

TEST_F(AnalyticsTest, TheOldFacebookFlagCountsAsTheFirstLevelCompleted) {
  // The value is 0 on purpose: the presence of the old key counts, not what it holds.
  engine.Store().SetInt("facebookFirstLevelCompleted", 0);
  AddController();
  EXPECT_TRUE(ZelAnalyticsController::firstLevelCompleted());
  ZelAnalyticsController::ReportFirstLevelCompleted();
  EXPECT_TRUE(sdkLog->Of("engineanalytics").empty());
}

TEST_F(AnalyticsTest, AReportWithoutListenersIsDropped) {
  ZelAnalyticsController::Report("Nobody");
  auto& controller = AddController();
  // A report made with no controller is dropped, not queued, so one added later does not receive
  // it.
  EXPECT_TRUE(sdkLog->Of("engineanalytics").empty());
  engine.Destroy(controller.GetGameObject());
  Run(0.1);
  ZelAnalyticsController::Report("Gone");
  EXPECT_TRUE(sdkLog->Of("engineanalytics").empty());
}

TEST_F(AnalyticsTest, TheEngineConnectorStaysDeafWhileTheServiceIsOff) {
  // This replaces the services the fixture connected, and must come before the controller is
  // added, because the connector looks at the switch at that moment and logs its error.
  ConnectSdks({.engineAnalytics = ServiceSwitch::Off});
  auto& controller = AddController();
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "[ZelAnalyticsConnectorBase] : ENGINE ANALYTICS IS DISABLED! "
                               "ENABLE IT!"));
  EXPECT_FALSE(controller.Connector(SupportedAnalyticsTools::EngineAnalytics)->IsListening());
  EXPECT_TRUE(controller.Connector(SupportedAnalyticsTools::GameAnalytics)->IsListening());
  ZelAnalyticsController::Report("Ignored");
  EXPECT_TRUE(sdkLog->Of("engineanalytics").empty());
}

TEST(MapDictionaryToHierarchyString, BuildsTheEventIdOfAtMostFourParameters) {
  // Each pair is appended as ":key_value". Null leaves the value empty, a boolean is written
  // capitalized, and the fifth pair is cut off, so the result ends in ":c_:d_True" without "e_5".
  const Json five = {{"a", 1}, {"b", "x"}, {"c", nullptr}, {"d", true}, {"e", 5}};
  const Json floats = {{"v", 2.5}};
  const Json empty = Json::object();
  const struct {
    const Json* parameters;
    const char* expected;
  } cases[] = {
      {nullptr, "Ev"},
      {&empty, "Ev"},
      {&floats, "Ev:v_2.5"},
      {&five, "Ev:a_1:b_x:c_:d_True"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZelGameAnalyticsConnector::MapDictionaryToHierarchyString("Ev", c.parameters),
              c.expected);
}

// A later session of the same installation: the save data is kept between two engines.
TEST(AnalyticsSessions, FirstOpenIsReportedOnlyInTheFirstSession) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const auto folder =
      std::filesystem::temp_directory_path() / ("makiru-analytics-" + std::to_string(::getpid()));
  // A save left by an earlier process with the same id would make the first session look like a
  // later one.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Two engines are needed in one test, so the fixture is used as a plain object; TestBody is pure
  // virtual in the base and must be defined for that.
  struct Session : TrackingFixture {
    explicit Session(std::filesystem::path path) : TrackingFixture(std::move(path)) {}
    void TestBody() override {}
    std::vector<std::string> Play() {
      engine.CreateGameObject("ZelAnalyticsController").AddComponent<ZelAnalyticsController>();
      StartClient();
      Run(1);
      return Calls("engineanalytics");
    }
  };
  {
    // The inner block ends the first session, engine included, before the second opens the same
    // save file.
    Session first(folder / "save.db");
    EXPECT_EQ(first.Play().size(), 1u);
  }
  {
    Session second(folder / "save.db");
    EXPECT_TRUE(second.Play().empty());
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace makiru::tracking_test
