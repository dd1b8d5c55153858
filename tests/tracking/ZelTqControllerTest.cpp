/*
 * Checks when the backend controller opens the gate, IsInitialized, and which events it passes on.
 * Online the gate opens after the handshake; offline or without a backend it opens on the settings
 * stored earlier. The check for a required update runs once, at the gate. Pause, focus, quit,
 * update and resolution events are written to one list in the order they arrive, so tests can
 * compare whole sequences. The engine moves only when a test advances it, which decides whether
 * the first frame is over.
 */
#include "tracking/ZelTqController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendFixture.h"
#include "backend/ZelRemoteSettingsProvider.h"
#include "platform/GameObject.h"

namespace makiru::backend_test {
namespace {

// A game id of 0 gives settings with which the backend client does not start.
BackendSettings Settings(int gameId = 42) {
  BackendSettings settings;
  settings.baseUrl = kBaseUrl;
  settings.gameId = gameId;
  settings.secretKey = kSecret;
  return settings;
}

class Controller : public BackendFixture {
 protected:
  Controller() {
    _subscriptions += ZelTqControllerBase::PauseStateChanged.Add(
        [this](bool paused) { events.push_back(paused ? "pause true" : "pause false"); });
    _subscriptions += ZelTqControllerBase::FocusStateChanged.Add(
        [this](bool focus) { events.push_back(focus ? "focus true" : "focus false"); });
    _subscriptions +=
        ZelTqControllerBase::ApplicationQuit.Add([this] { events.push_back("quit"); });
    // The gate is read while the event is being raised, so the recorded text tells which of the
    // two came first.
    _subscriptions += ZelTqControllerBase::UpdateRequired.Add([this] {
      events.push_back(ZelTqControllerBase::IsInitialized() ? "update after gate"
                                                            : "update before gate");
    });
    _subscriptions += ZelTqControllerBase::ResolutionChanged.Add([this](int w, int h) {
      events.push_back("resolution " + std::to_string(w) + "x" + std::to_string(h));
    });
  }
  // Passing nullopt means that there are no deployment settings at all, which is not the same as
  // settings with game id 0.
  ZelTqController& Create(std::optional<BackendSettings> settings = Settings()) {
    return engine.CreateGameObject("ZelTqController").AddComponent<ZelTqController>(settings);
  }
  bool HasLastActiveDate() { return engine.Store().HasKey("tqLastActiveAt"); }

  std::vector<std::string> events;

 private:
  // Declared after events and so destroyed before it, because the handlers of these static events
  // write to that list.
  ScopedConnections _subscriptions;
};

TEST_F(Controller, OnlineTheGateOpensAfterTheHandshakeWithTheServersSettings) {
  // The settings are JSON text within the JSON answer, hence the escaped quotes.
  http->Answer(200, AcceptedAnswer(R"(,"settings":"{\"idfaAuthenticationOnInitialize\":false}")"));
  Create();
  EXPECT_FALSE(ZelTqControllerBase::IsInitialized());
  Run(0.5);
  EXPECT_TRUE(ZelTqControllerBase::IsInitialized());
  EXPECT_EQ(ZelTq::Status(), InitializationStatus::Initialized);
  // The default passed is true, so false can only have come from the server's settings.
  EXPECT_FALSE(ZelTq::RemoteSettings().GetBool("idfaAuthenticationOnInitialize", true));
  EXPECT_EQ(ZelTq::Config()->SecretKey(), kSecret);
}

TEST_F(Controller, PauseDuringTheFirstFrameIsNeitherRecordedNorPassedOn) {
  // Without a connection the gate still opens and no answer has to be scripted, so the test sees
  // only the application's own events.
  network->Set(NetworkReachability::NotReachable);
  Create();
  engine.Step(0.005);  // started, but less than one fixed step of real time has passed
  engine.NotifyPause(true);
  engine.NotifyFocus(false);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(HasLastActiveDate());
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[DEBUG] [ZelTqController] : On first frame. Will not fire Pause event."));
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[DEBUG] [ZelTqController] : On first frame. Will not fire Focus event."));

  Run(0.2);
  EXPECT_TRUE(Logged(ConsoleChannel::Warning, "[DEBUG] [ZelTqController] : First frame finished!"));
  engine.NotifyPause(false);
  EXPECT_FALSE(HasLastActiveDate()) << "resuming records no date";
  engine.NotifyPause(true);
  EXPECT_TRUE(HasLastActiveDate());
  // Gives the application the focus, so that Quit has one to take away and "focus false" is
  // recorded.
  engine.NotifyFocus(true);
  engine.Quit();
  EXPECT_EQ(events, (std::vector<std::string>{"pause false", "pause true", "focus true",
                                              "focus false", "quit"}))
      << "quitting takes the focus first; the app is paused already";
}

TEST_F(Controller, QuittingRecordsTheLastActiveDate) {
  network->Set(NetworkReachability::NotReachable);
  Create();
  Run(0.1);
  // The application is neither paused nor unfocused yet, so all three events are raised, unlike in
  // the test above.
  engine.Quit();
  EXPECT_TRUE(HasLastActiveDate());
  EXPECT_EQ(events, (std::vector<std::string>{"pause true", "focus false", "quit"}))
      << "quitting as a phone does: paused and unfocused first";
}

TEST_F(Controller, QualityLevelsScaleTheInitialResolution) {
  network->Set(NetworkReachability::NotReachable);
  engine.GetDisplay().SetResolution({1125, 2436});
  ZelTqController& controller = Create();
  engine.Step(0.01);  // the initial resolution is the one of the first frame
  // The display is changed after the first frame, so the checks fail if a level scales the current
  // 10x10 and not the remembered resolution.
  engine.GetDisplay().SetResolution({10, 10});
  controller.OnQualitySettingsApplied(10);
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{1125, 2436}));
  // Level 10 sets the display back from 10x10 to 1125x2436, yet raises no ResolutionChanged.
  EXPECT_TRUE(events.empty()) << "level 10 keeps the initial resolution";
  controller.OnQualitySettingsApplied(1);
  // Half of 1125 is 562.5, which rounds to the even 562.
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{562, 1218}));
  EXPECT_EQ(events, (std::vector<std::string>{"resolution 562x1218"}));
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[DEBUG] [ZelTqController] [ApplyQualitySettings]: QualitySetting: "
                     "1Multiplier: 0.5"));
}

TEST(QualityResolution, IsTheLevelsShareRoundedHalvesToEven) {
  struct Case {
    int level;
    Resolution initial;
    Resolution expected;
  };
  // The expected sizes fit a multiplier of (level + 8) / 18. Level 0 gives 8/18, so 1800 becomes
  // 800; level 4 gives 12/18, so 1080 becomes 720. At level 1 half of 1127 is 563.5, which goes up
  // to the even 564, while 562.5 goes down to 562.
  for (const Case& c : {Case{10, {1125, 2436}, {1125, 2436}}, Case{1, {1125, 2436}, {562, 1218}},
                        Case{1, {1127, 2434}, {564, 1217}}, Case{0, {1800, 900}, {800, 400}},
                        Case{4, {1080, 1920}, {720, 1280}}}) {
    const Resolution got = ZelTqControllerBase::QualityResolution(c.level, c.initial);
    EXPECT_EQ(got, c.expected) << "level " << c.level << ": " << got.width << "x" << got.height;
  }
}

TEST_F(Controller, AMinimumVersionAboveTheInstalledOneRequiresAnUpdateOnceAfterTheGate) {
  // The fixture's answer says 1.5; the device is 1.4.
  http->Answer(200, AcceptedAnswer());
  Create();
  Run(1);
  // Comparing the whole list proves two things: the event came once, and the gate was already
  // open.
  EXPECT_EQ(events, (std::vector<std::string>{"update after gate"}));
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ZelTqController] : Min Client Version requirement does NOT satisfied!"));
}

TEST_F(Controller, TheSameVersionRequiresNoUpdate) {
  // The minimum equals the installed 1.4; only a higher one requires an update.
  http->Answer(
      200, R"({"ServerReturnCode":0,"playerId":5,"gameSettings":"{\"minClientVersion\":1.4}"})");
  ZelTqController& controller = Create();
  Run(1);
  EXPECT_TRUE(ZelTqControllerBase::IsInitialized());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(controller.IsUpdateRequired(), std::optional<bool>(false));
  EXPECT_TRUE(Logged(ConsoleChannel::Warning, "[DEBUG] [ZelTqController] : ClientVersion: 1.4"));
}

TEST_F(Controller, OfflineTheGateOpensOnTheStoredSettingsAndTheVersionCheckIsSkipped) {
  // Stored before the controller is created, as settings kept from an earlier session would be.
  engine.Store().SetString("settings", R"({"idfaAuthenticationOnInitialize":true})");
  network->Set(NetworkReachability::NotReachable);
  ZelTqController& controller = Create();
  Run(0.5);
  EXPECT_TRUE(ZelTqControllerBase::IsInitialized());
  EXPECT_EQ(ZelTq::Status(), InitializationStatus::WaitingToConnectInternet);
  EXPECT_TRUE(
      Logged(ConsoleChannel::Error, "[ZelTqController] : Zelkar TQ is not initialized yet!"));

  // Queued only now, since no handshake is sent while there is no connection.
  http->Answer(200, AcceptedAnswer());  // minimum version 1.5 above the installed 1.4
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  Run(2);
  EXPECT_EQ(ZelTq::Status(), InitializationStatus::Initialized);
  EXPECT_TRUE(events.empty()) << "the check ran once, at the gate";
  // The property follows the settings that arrived late, 1.5 against 1.4, although no event was
  // raised. Code that relies on UpdateRequired alone does not learn of it.
  EXPECT_EQ(controller.IsUpdateRequired(), std::optional<bool>(true));
}

class ControllerWithoutBackend : public Controller, public ::testing::WithParamInterface<int> {};

// 0: no deployment settings; 1: settings whose game id is 0.
TEST_P(ControllerWithoutBackend, TheGameStartsOnTheStoredSettingsWithOneLine) {
  const bool configured = GetParam() != 0;
  engine.Store().SetString("settings", R"({"number":3})");
  Create(configured ? std::optional<BackendSettings>(Settings(0)) : std::nullopt);
  Run(0.5);
  EXPECT_TRUE(ZelTqControllerBase::IsInitialized());
  // The status tells this apart from being offline, where the client has started and waits for a
  // connection.
  EXPECT_EQ(ZelTq::Status(), InitializationStatus::NotStarted);
  // The default is 0, so 3 shows that the stored settings were read.
  EXPECT_EQ(ZelTq::RemoteSettings().GetInt("number", 0), 3);
  EXPECT_TRUE(http->Sent().empty());
  const std::string line =
      configured ? "makiru: the backend client did not start (game id 0); the game starts on "
                   "its stored remote settings"
                 : "makiru: no backend is configured; the game starts on its stored remote "
                   "settings";
  EXPECT_TRUE(Logged(ConsoleChannel::Warning, line));
}

INSTANTIATE_TEST_SUITE_P(NoSettingsOrGameIdZero, ControllerWithoutBackend, ::testing::Values(0, 1));

TEST_F(Controller, ASecondControllerDestroysItself) {
  network->Set(NetworkReachability::NotReachable);
  ZelTqController& first = Create();
  // The reference is not kept, because this controller destroys itself.
  Create();
  Run(0.1);
  EXPECT_EQ(engine.FindObjectsOfType<ZelTqControllerBase>().size(), 1u);
  // The one left must be the first, so references to it stay valid when a second is created by
  // mistake.
  EXPECT_EQ(engine.FindObjectOfType<ZelTqControllerBase>(), &first);
}

}  // namespace
}  // namespace makiru::backend_test
