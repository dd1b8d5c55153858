// The service screens in the shipped interface: the update popup opened by the backend
// controller's UpdateRequired and its store button, the no-internet overlay and the
// connectivity monitor, the consent overlay's links and button, and overlays that wait their
// turn.

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "kit/InternetConnectionController.h"
#include "navigation/CommonContentTypes.h"
#include "platform/UrlOpener.h"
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
  // The identifier given here reappears after "id=" in the store address expected below, so the
  // two have to change together.
  ZelTq{ZelTqGameSettings("com.sprigbase.makiru", false, false, true)};
  CommonUiController::Initialize();
  CommonUiController::Initialize();  // a second call connects nothing twice
  ZelTqControllerBase::UpdateRequired.Raise();
  Seconds(0.5);
  ASSERT_EQ(ActivePopup(), CommonContentTypes::UpdateRequiredPopup);
  Tap("PopupCanvas/UpdateRequiredPopup/Panel/UpdateButton");
  Seconds(0.5);
  // The static cast is valid only while the fixture's engine runs on a FakeDevice, whose list of
  // opened addresses is read here.
  const auto& opened = static_cast<FakeDevice&>(engine.GetDevice()).openedUrls;
  EXPECT_EQ(opened, std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.sprigbase.makiru"});
  EXPECT_EQ(ActivePopup(), CommonContentTypes::UpdateRequiredPopup) << "it stays open";
  // Both calls of Initialize have run by now, so a count of 1 proves that the second added no
  // further handler.
  EXPECT_EQ(ZelTqControllerBase::UpdateRequired.Count(), 1u);
}

TEST_F(ServiceScreensTest, NoInternetOverlayListensToTheMonitorOnlyWhileOpen) {
  BuildInterface();
  Nav::Overlay()->Open(CommonContentTypes::NoInternetOverlay);
  Seconds(0.5);
  ASSERT_NE(Find("OverlayCanvas/NoInternetOverlay").GetComponent<NoInternetOverlay>(), nullptr);
  EXPECT_EQ(Find("OverlayCanvas").GetTransform().GetChild(0).GetGameObject().Name(), "Dimming")
      << "the dimming moved behind the overlay";
  EXPECT_EQ(InternetConnectionController::StatusChanged.Count(), 1u);
  // Losing the connection must not close the overlay; only the later true may. Raising false first
  // tells the two cases apart.
  InternetConnectionController::StatusChanged.Raise(false);
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::NoInternetOverlay);
  InternetConnectionController::StatusChanged.Raise(true);
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_FALSE(Find("OverlayCanvas/Dimming").ActiveSelf()) << "hidden with no popup shown";
  // A subscription left behind would add up with every opening and let a closed overlay react to
  // the monitor.
  EXPECT_EQ(InternetConnectionController::StatusChanged.Count(), 0u) << "the closed overlay";
}

TEST_F(ServiceScreensTest, ConsentLinksOpenTheirAddressesAndTheButtonIsHandledOnce) {
  BuildInterface();
  int closed = 0;
  // Declared after the counter it refers to, so the subscription ends first when the test returns.
  ScopedConnection counting = Nav::Overlay()->Closed.Add([&](std::string) { ++closed; });
  // Two rounds are needed: a click handler added at each opening and not removed would show up as
  // a listener count of 2 in the second.
  for (int opening = 0; opening < 2; ++opening) {
    ASSERT_NE(Nav::Overlay()->Open("ConsentOverlay"), nullptr);
    Seconds(0.5);
    Tap("OverlayCanvas/ConsentOverlay/Panel/Links/Privacy");
    // The message lies outside the links, so of these two taps only the first opens an address.
    // That makes one address a round and two in all.
    Tap("OverlayCanvas/ConsentOverlay/Panel/Message");
    auto* button = Find("OverlayCanvas/ConsentOverlay/Panel/OkButton").GetComponent<Button>();
    EXPECT_EQ(button->OnClick().ListenerCount(), 1u) << "opening " << opening;
    Tap("OverlayCanvas/ConsentOverlay/Panel/OkButton");
    Seconds(0.5);
    EXPECT_EQ(ActiveOverlay(), "");
  }
  // One closing per round, so a single press of the button does not close the overlay twice.
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(UrlOpener::Opened(), (std::vector<std::string>{"https://example.com/privacy",
                                                           "https://example.com/privacy"}))
      << "a tap outside the links opens nothing";
}

TEST_F(ServiceScreensTest, OnlyWebAddressesAreOpened) {
  // The cases cover a local file, a script, a scheme with no host, an empty text, a space inside
  // the address, a command-line option and a trailing line break.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://", "",
                              "https://a b", "--help", "http://x\n"}) {
    EXPECT_FALSE(UrlOpener::Open(refused)) << refused;
  }
  // The scheme is recognised in capitals too, so the check does not depend on its case.
  EXPECT_TRUE(UrlOpener::Open("HTTPS://example.com/a?b=c"));
  // The seven refused addresses left no entry; just the accepted one is recorded.
  EXPECT_EQ(UrlOpener::Opened().size(), 1u);
}

TEST_F(ServiceScreensTest, OverlayRequestedWhileAnotherIsShownOpensWhenItHasClosed) {
  BuildInterface();
  Nav::Overlay()->Open(CommonContentTypes::LoadingOverlay);
  // Returns while the loading overlay is still up. The request is kept, and the half second that
  // follows shows that it neither replaces that overlay nor opens over it.
  CommonUiController::OpenWhenNoOverlay(std::make_shared<OverlayParams>("AdsNotReadyOverlay"));
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), CommonContentTypes::LoadingOverlay);
  // Closing is all the test does here: the kept request then opens its overlay without being
  // repeated.
  Nav::Overlay()->Close();
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), AdContentTypes::AdsNotReadyOverlay);
  Tap("OverlayCanvas/AdsNotReadyOverlay/Panel/OkButton");
  Seconds(0.5);
  EXPECT_EQ(ActiveOverlay(), "");
}

}  // namespace
}  // namespace makiru::service_ui_test
