// The custom consent screen of the tracking authorization, in the shipped interface, with the
// backend client's handshake scripted: how it is opened, its show counter, its two decisions
// and their reports, the remote texts, and a request made while another overlay is shown.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTq.h"
#include "backend/ZelTqConfig.h"
#include "kit/InternetConnectionController.h"
#include "navigation/CommonContentTypes.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "service_ui/CommonUiController.h"
#include "service_ui/IDFAAuthorizationOverlay.h"
#include "service_ui/InterfaceFixture.h"
#include "tracking/ZelAnalyticsController.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru::service_ui_test {
namespace {

// Prefix for every lookup of the overlay and its parts.
constexpr const char* kOverlay = "OverlayCanvas/IDFAAuthorizationOverlay";

// Made before the interface's engine, which takes them.
struct ScriptedServices {
  // The pointers are shared because the engine gets a copy through Options, while the test goes on
  // scripting answers through this one.
  std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<FixedReachability> network =
      std::make_shared<FixedReachability>(NetworkReachability::ReachableViaLocalAreaNetwork);

  EngineOptions Options() const {
    EngineOptions options = GameResources();
    options.http = http;
    options.reachability = network;
    return options;
  }
};

// The order of the bases matters: ScriptedServices is built first, so Options() can read its
// pointers while InterfaceFixture is being constructed. Swapped, it would read members that do not
// exist yet.
class IDFAOverlayTest : public ScriptedServices, public InterfaceFixture {
 protected:
  IDFAOverlayTest() : InterfaceFixture(Options()) {
    // Connected before Build, so no report is missed. Each is logged as its name, a space and its
    // parameters as JSON text, or "null" if it has none.
    _reports = ZelAnalyticsController::ReportSent.Add(
        [this](const std::string& name, std::optional<float>, const Json* parameters) {
          reports.push_back(name + " " + (parameters ? parameters->dump() : "null"));
        });
  }

  // The interface, the authorization controller on the given remote settings (the stored
  // copy, taken as a run without a connection does) and the screens' wiring.
  void Build(const std::string& remoteSettings = "{}") {
    // The settings must be stored before InitializeInOfflineMode, which takes the stored copy.
    engine.Store().SetString("settings", remoteSettings);
    BuildInterface();
    ZelTq::RemoteSettings().InitializeInOfflineMode();
    ZelTqIDFAController::Initialize();
    CommonUiController::Initialize();
  }
  // The backend handshake, answered with A/B test 3, group 1.
  void Handshake() {
    // The answer is scripted before anything can ask for it. Its gameSettings value is itself JSON
    // packed in a string, hence the escaped quotes.
    http->Answer(200, R"({"ServerReturnCode":0,"playerId":77,"abTestId":3,"abTestGroup":1,)"
                      R"("gameSettings":"{\"trackProgress\":true}"})");
    InternetConnectionController::Initialize();
    ZelTq{ZelTqGameSettings("com.sprigbase.makiru", false, false, false)};
    ZelTq::ZelTqTrackerUrl = "https://backend.test/tracker";
    ZelTq::Initialize(std::make_shared<ZelTqConfig>(7, "s3cret-key"));
    // The handshake needs frames to finish. The limit of 300 turns one that never completes into a
    // failed assertion instead of an endless loop.
    for (int frame = 0; frame < 300 && !ZelTq::IsInitialized(); ++frame) Frames(1);
    ASSERT_TRUE(ZelTq::IsInitialized());
  }
  // Dereferences what it finds without a check, so Build must have run first; the same holds for
  // the two helpers below.
  IDFAAuthorizationOverlay& Overlay() {
    return *Find(kOverlay).GetComponent<IDFAAuthorizationOverlay>();
  }
  std::string Shown(const char* child) {
    return Find(std::string(kOverlay) + "/Panel/" + child).GetComponent<Text>()->GetText();
  }
  // True only if both buttons are enabled, so expecting false is met as soon as either one is
  // disabled.
  bool ButtonsEnabled() {
    return Find(std::string(kOverlay) + "/Panel/AllowButton").GetComponent<Button>()->Enabled() &&
           Find(std::string(kOverlay) + "/Panel/LaterButton").GetComponent<Button>()->Enabled();
  }

  std::vector<std::string> reports;

 private:
  // Declared after the log it fills, so it is destroyed first and no report can reach a dead
  // vector.
  ScopedConnection _reports;
};

TEST_F(IDFAOverlayTest, LaterOnAFreshInstallationClosesAndReportsCountOneAfterTheHandshake) {
  Build();
  // The two flags come back in the report: the first as AtStart "True", the second as IsInitial
  // "False".
  ZelTqIDFAController::IDFACustomUiAuthorizationInitiated.Raise(true, false);
  Seconds(0.5);
  ASSERT_EQ(ActiveOverlay(), CommonContentTypes::IDFAAuthorizationOverlay);
  // Counted on opening, before any decision; the same 1 appears as Count in the report.
  EXPECT_EQ(engine.Store().GetInt("attOverlayTotalShowCountKey", 0), 1);
  EXPECT_TRUE(ButtonsEnabled());
  EXPECT_TRUE(Overlay().IsGlowing());
  EXPECT_EQ(Shown("Header"), "Allow now, so you will\nnot be distracted by\nrandom ads later!")
      << "the default, without its markup, on lines the text element can hold";
  EXPECT_EQ(Shown("Description"), "97% of users want to\nsee tailored ads.");

  Tap(std::string(kOverlay) + "/Panel/LaterButton");
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), "") << "Later closes it at once";
  EXPECT_FALSE(Overlay().IsGlowing());
  EXPECT_TRUE(reports.empty()) << "held until the handshake";
  // The report carries the test id 3 and group 1 that this answer supplies, so it could not have
  // been complete when Later was tapped.
  Handshake();
  // Compared as text, so the order of the keys and the flags written as strings, not JSON
  // booleans, are part of what is checked.
  EXPECT_EQ(reports, std::vector<std::string>{
                         R"(ATTCustomOverlay {"AbTestId":3,"AbTestGroup":1,"Result":"Later",)"
                         R"("AtStart":"True","IsInitial":"False","Count":1})"});
}

// This platform needs no authorization: no prompt comes and the status never changes, so
// "Allow" goes on at once instead of leaving the player before two disabled buttons.
TEST_F(IDFAOverlayTest, AllowRequestsTheAuthorizationAndGoesOnSinceNoneIsNeeded) {
  Build();
  Handshake();
  // Read before the first opening, while nothing glows. Afterwards red, green and blue must be
  // unchanged and alpha must be 1, wherever the glow was when it stopped.
  const Color glowColour =
      Find(std::string(kOverlay) + "/Panel/AllowGlow").GetComponent<Image>()->Color();
  // The second opening shows that the buttons work again after a decision, that the count goes on
  // to 2 and that AtStart follows the first flag.
  for (int opening = 1; opening <= 2; ++opening) {
    CommonUiController::OnIDFACustomUiAuthorizationInitiated(opening == 1, true);
    Seconds(0.5);
    ASSERT_EQ(ActiveOverlay(), CommonContentTypes::IDFAAuthorizationOverlay);
    Tap(std::string(kOverlay) + "/Panel/AllowButton");
    EXPECT_FALSE(ButtonsEnabled()) << "one decision per opening";
    EXPECT_FALSE(Overlay().IsGlowing());
    EXPECT_EQ(Find(std::string(kOverlay) + "/Panel/AllowGlow").GetComponent<Image>()->Color(),
              (Color{glowColour.r, glowColour.g, glowColour.b, 1}));
    Tap(std::string(kOverlay) + "/Panel/AllowButton");  // disabled: no second decision
    Seconds(0.5);
    EXPECT_EQ(ActiveOverlay(), "") << "opening " << opening;
  }
  EXPECT_EQ(ZelTqIDFAController::IDFAAuthorizationStatus(), IDFAAuthorizationStatus::NotNecessary);
  // Still 1 after two presses of Allow, so this value does not count them.
  EXPECT_EQ(engine.Store().GetInt("idfaAuthorizationRequested", 0), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         R"(ATTCustomOverlay {"AbTestId":3,"AbTestGroup":1,"Result":"Allow",)"
                         R"("AtStart":"True","IsInitial":"True","Count":1})",
                         R"(ATTCustomOverlay {"AbTestId":3,"AbTestGroup":1,"Result":"Allow",)"
                         R"("AtStart":"False","IsInitial":"True","Count":2})"}))
      << "one report per press, however often it opened";
  EXPECT_EQ(ZelTqIDFAController::AuthorizationStatusChanged.Count(), 0u)
      << "the closed overlay no longer listens";
}

// The markup is stripped from remote texts as well, and these are short enough to stay on one
// line.
TEST_F(IDFAOverlayTest, RemoteTextsReplaceTheDefaults) {
  Build(R"({"idfaAuthorizationHeader":"<b>Please</b> allow","idfaAuthorizationDesc":"Thanks"})");
  CommonUiController::OnIDFACustomUiAuthorizationInitiated(false, false);
  Seconds(0.5);
  EXPECT_EQ(Shown("Header"), "Please allow");
  EXPECT_EQ(Shown("Description"), "Thanks");
}

// Goes through the controller's own request, where the remote setting selects the custom screen.
// The request made under the loading overlay is neither dropped nor allowed to replace it.
TEST_F(IDFAOverlayTest, TheCustomUiSettingLetsTheControllerOpenItOnceAnotherOverlayHasClosed) {
  Build(R"({"idfaAuthorizationWithCustomUi":true})");
  Nav::Overlay()->Open(CommonContentTypes::LoadingOverlay);
  Seconds(0.5);
  ZelTqIDFAController::TriggerRequestAuthorization(true, true);
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::LoadingOverlay) << "waits its turn";
  // Nothing asks again after this: closing the loading overlay is enough for the waiting request
  // to open. The show counter ends at 1, so the wait added nothing to it.
  Nav::Overlay()->Close();
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::IDFAAuthorizationOverlay);
  EXPECT_EQ(engine.Store().GetInt("attOverlayTotalShowCountKey", 0), 1);
}

}  // namespace
}  // namespace makiru::service_ui_test
