// The service screens in the shipped interface: the update popup opened by the backend
// controller's UpdateRequired and its store button, the no-internet overlay and the
// connectivity monitor, the consent overlay's links and button, and overlays that wait their
// turn.

#include <functional>

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "kit/InternetConnectionController.h"
#include "navigation/CommonContentTypes.h"
#include "platform/Json.h"
#include "platform/UrlOpener.h"
#include "platform/audio/SoundEffects.h"
#include "platform/device/Device.h"
#include "service_ui/CommonUiController.h"
#include "service_ui/InterfaceFixture.h"
#include "service_ui/ServiceOverlays.h"
#include "service_ui/UpdateRequiredPopup.h"

namespace makiru::service_ui_test {
namespace {

using ServiceScreensTest = InterfaceFixture;

TEST_F(ServiceScreensTest, UpdateRequiredOpensThePopupWhoseButtonOpensTheStorePageOfTheSettings) {
  BuildInterface();
  // The ZelTq object is a temporary destroyed at the end of this statement, yet the URL expected
  // below carries the package id given here, so the settings have to outlast it.
  ZelTq{ZelTqGameSettings("com.sprigbase.makiru", false, false, true)};
  CommonUiController::Initialize();
  CommonUiController::Initialize();  // a second call connects nothing twice
  ZelTqControllerBase::UpdateRequired.Raise();
  // Half a second is 50 steps of 0.01 (0.5 / 0.01 + 0.5, cut to an integer), which lets the popup
  // open before its button is looked up by position.
  Seconds(0.5);
  ASSERT_EQ(ActivePopup(), CommonContentTypes::UpdateRequiredPopup);
  Tap("PopupCanvas/UpdateRequiredPopup/Panel/UpdateButton");
  Seconds(0.5);
  // The cast is unchecked and relies on the engine's device being a FakeDevice. Comparing the
  // whole list also catches a press that opens the page twice.
  const auto& opened = static_cast<FakeDevice&>(engine.GetDevice()).openedUrls;
  EXPECT_EQ(opened, std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.sprigbase.makiru"});
  EXPECT_EQ(ActivePopup(), CommonContentTypes::UpdateRequiredPopup) << "it stays open";
  EXPECT_EQ(ZelTqControllerBase::UpdateRequired.Count(), 1u);
}

TEST_F(ServiceScreensTest, NoInternetOverlayListensToTheMonitorOnlyWhileOpen) {
  BuildInterface();
  Nav::Overlay()->Open(CommonContentTypes::NoInternetOverlay);
  Seconds(0.5);
  ASSERT_NE(Find("OverlayCanvas/NoInternetOverlay").GetComponent<NoInternetOverlay>(), nullptr);
  EXPECT_EQ(Find("OverlayCanvas").GetTransform().GetChild(0).GetGameObject().Name(), "Dimming")
      << "the dimming moved behind the overlay";
  // The one listener is the overlay's own: the count is back at 0 at the end of the test, once the
  // overlay has closed.
  EXPECT_EQ(InternetConnectionController::StatusChanged.Count(), 1u);
  InternetConnectionController::StatusChanged.Raise(false);
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::NoInternetOverlay);
  InternetConnectionController::StatusChanged.Raise(true);
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_FALSE(Find("OverlayCanvas/Dimming").ActiveSelf()) << "hidden with no popup shown";
  EXPECT_EQ(InternetConnectionController::StatusChanged.Count(), 0u) << "the closed overlay";
}

TEST_F(ServiceScreensTest, ConsentLinksOpenTheirAddressesAndTheButtonIsHandledOnce) {
  BuildInterface();
  int closed = 0;
  // The connection is declared after the counter it captures by reference, so it is released first
  // and the handler does not outlive the variable.
  ScopedConnection counting = Nav::Overlay()->Closed.Add([&](std::string) { ++closed; });
  // The second round is what would show handlers piling up: one more attached at each opening
  // would raise the button's listener count from 2 to 3.
  for (int opening = 0; opening < 2; ++opening) {
    ASSERT_NE(Nav::Overlay()->Open("ConsentOverlay"), nullptr);
    Seconds(0.5);
    Tap("OverlayCanvas/ConsentOverlay/Panel/Links/Privacy");
    Tap("OverlayCanvas/ConsentOverlay/Panel/Message");
    auto* button = Find("OverlayCanvas/ConsentOverlay/Panel/OkButton").GetComponent<Button>();
    // The close handler, attached once however often the overlay opens, and the press
    // feedback's button sound.
    EXPECT_EQ(button->OnClick().ListenerCount(), 2u) << "opening " << opening;
    Tap("OverlayCanvas/ConsentOverlay/Panel/OkButton");
    Seconds(0.5);
    EXPECT_EQ(ActiveOverlay(), "");
  }
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(UrlOpener::Opened(), (std::vector<std::string>{"https://example.com/privacy",
                                                           "https://example.com/privacy"}))
      << "a tap outside the links opens nothing";
}

TEST_F(ServiceScreensTest, OnlyWebAddressesAreOpened) {
  // The entries cover schemes other than web ones, a scheme with nothing after it, a space inside,
  // a leading option dash and a line break at the end.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://", "",
                              "https://a b", "--help", "http://x\n"}) {
    EXPECT_FALSE(UrlOpener::Open(refused)) << refused;
  }
  EXPECT_TRUE(UrlOpener::Open("HTTPS://example.com/a?b=c"));
  // Refused addresses leave no record: seven refusals and one success make a list of one.
  EXPECT_EQ(UrlOpener::Opened().size(), 1u);
}

TEST_F(ServiceScreensTest, OverlayRequestedWhileAnotherIsShownOpensWhenItHasClosed) {
  BuildInterface();
  Nav::Overlay()->Open(CommonContentTypes::LoadingOverlay);
  // The request is made while LoadingOverlay is up, so it is kept rather than shown; the check
  // half a second later would catch it replacing the open overlay.
  CommonUiController::OpenWhenNoOverlay(std::make_shared<OverlayParams>("AdsNotReadyOverlay"));
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::LoadingOverlay);
  // Closing is all it takes: no second request is made, and the kept one opens by itself within
  // the next 50 frames.
  Nav::Overlay()->Close();
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), AdContentTypes::AdsNotReadyOverlay);
  Tap("OverlayCanvas/AdsNotReadyOverlay/Panel/OkButton");
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), "");
}

// Every button of the service screens answers a press as the gear and UPDATE do: it is a
// ZelButton, or a plain Button (the navigation's close buttons, the consent decisions) with
// PressFeedback beside it.
TEST_F(ServiceScreensTest, EveryButtonOfTheServiceScreensShowsItsPress) {
  // A std::function rather than auto, since the lambda calls itself through the captured name for
  // each child.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& node,
                                                                  const std::string& where) {
    bool button = false, zel = false, feedback = false;
    // The flags are gathered over the whole list before they are judged, so the order of
    // components does not matter; a missing list counts as an empty one.
    for (const Json& component : node.value("components", Json::array())) {
      const std::string type = component.value("type", std::string());
      button |= type == "Button";
      zel |= type == "ZelButton";
      feedback |= type == "PressFeedback";
    }
    const std::string path = where + "/" + node.value("name", std::string());
    if (button) {
      EXPECT_TRUE(feedback) << path << " is a Button without PressFeedback";
    }
    EXPECT_FALSE(zel && feedback) << path << " would shrink twice";
    for (const Json& child : node.value("children", Json::array())) walk(child, path);
  };
  // The resources are read as JSON without building the scene, so inactive objects are checked
  // too. The list is fixed: a new screen is checked only once its path is added here.
  for (const char* screen : {"UI/Overlays/AdsNotReadyOverlay", "UI/Overlays/ConsentOverlay",
                             "UI/Overlays/IDFAAuthorizationOverlay", "UI/Overlays/LoadingOverlay",
                             "UI/Overlays/NoInternetOverlay", "UI/Popups/SettingsPopup",
                             "UI/Popups/UpdateRequiredPopup"}) {
    const auto json = engine.GetResources().LoadJson(screen);
    ASSERT_TRUE(json) << screen;
    walk(*json, screen);
  }
}

// The settings popup's X: pressed, it shrinks; lifted over it, the button sound plays and the
// popup closes.
TEST_F(ServiceScreensTest, TheSettingsCloseButtonShrinksWhilePressedAndClicksWithTheButtonSound) {
  BuildInterface();
  // Registering is enough to open the popup here; no Open call follows.
  Nav::Popup()->Register("SettingsPopup", NavigationType::Stack);
  Seconds(1);
  ASSERT_EQ(ActivePopup(), "SettingsPopup");
  const std::string close = "PopupCanvas/SettingsPopup/Panel/CloseButton";
  const Vector2 at = CentreOf(close);
  // Later counts are compared with this starting value, so sounds played while the popup opened do
  // not matter.
  const long long sounds = SoundEffects::PlayCount(SoundEffects::Button);
  // Tap is not used, since it lifts after one frame; the press is held for 30 frames here so that
  // the scale has time to reach 0.9.
  engine.Events().PointerMove(at);
  engine.Events().PointerDown(at);
  Seconds(0.3);
  EXPECT_NEAR(Find(close).GetTransform().LocalScale().x, 0.9f, 1e-3f) << "pressed";
  EXPECT_EQ(SoundEffects::PlayCount(SoundEffects::Button), sounds) << "no sound before lifting";
  engine.Events().PointerUp(at);
  Seconds(0.5);
  EXPECT_EQ(SoundEffects::PlayCount(SoundEffects::Button), sounds + 1);
  EXPECT_EQ(ActivePopup(), "");
}

// The "!" circle of the no-internet overlay sits between its title bar and its message.
TEST_F(ServiceScreensTest, TheNoInternetSignalLeavesTheTitleBarAndTheMessageFree) {
  BuildInterface();
  Nav::Overlay()->Open(CommonContentTypes::NoInternetOverlay);
  Seconds(1);
  // Whole rectangles are compared, in screen space, so a corner of the circle's rectangle over the
  // title fails even where the circle itself does not reach.
  const auto rect = [this](const std::string& part) {
    return RectTransform::Of(Find("OverlayCanvas/NoInternetOverlay/Panel/" + part)).GetScreenRect();
  };
  const Rect signal = rect("Signal");
  EXPECT_TRUE(Rect::Intersect(signal, rect("Title")).IsEmpty()) << "the circle covers the title";
  EXPECT_TRUE(Rect::Intersect(signal, rect("Message")).IsEmpty()) << "the circle covers the text";
}

}  // namespace
}  // namespace makiru::service_ui_test
