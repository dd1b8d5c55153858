// Overlays over popups, the dimming layer behind the topmost of them, and asynchronous popups
// behind the loading overlay.

#include <functional>

#include "navigation/PopupFixture.h"

namespace makiru::navigation_test {
namespace {

using OverlayDimmingTest = PopupFixture;

TEST_F(OverlayDimmingTest, SecondOverlayByContentTypeIsRefused) {
  DefineOverlay("LoadingOverlay");
  Frames(1);
  // The first opening must succeed, otherwise the null result below would say nothing about the
  // refusal.
  ASSERT_NE(overlays->Open("LoadingOverlay"), nullptr);
  EXPECT_EQ(overlays->Open("LoadingOverlay"), nullptr);
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[OverlayManager] : Can NOT open LoadingOverlay overlay because "
                     "LoadingOverlay is ALREADY active!"));
}

TEST_F(OverlayDimmingTest, OverlayWithoutAnimationOpensAndClosesWithinTheCalls) {
  DefineOverlay("LoadingOverlay");
  Frames(1);
  std::vector<std::string> events;
  ScopedConnections recording;
  recording += overlays->Opened.Add([&](std::string type) { events.push_back("Opened " + type); });
  recording += overlays->Closed.Add([&](std::string type) { events.push_back("Closed " + type); });
  // No frame runs between these calls and the checks, so Opened has to be raised inside Open and
  // Closed inside Close.
  overlays->Open(std::make_shared<LoadingOverlayParams>(false));
  EXPECT_EQ(events, std::vector<std::string>{"Opened LoadingOverlay"});
  overlays->Close();
  EXPECT_EQ(events, (std::vector<std::string>{"Opened LoadingOverlay", "Closed LoadingOverlay"}));
  // A closed overlay stays reachable as the previous one.
  EXPECT_EQ(overlays->PreviousOverlayView(), overlays->GetOverlayView("LoadingOverlay"));
}

TEST_F(OverlayDimmingTest, AnimatedOverlayScalesInAndReportsOpenedWhenItEnds) {
  OverlayView& overlay = DefineOverlay("NoInternetOverlay");
  Frames(1);
  bool opened = false;
  ScopedConnection listening = overlays->Opened.Add([&](std::string) { opened = true; });
  overlays->Open("NoInternetOverlay");
  // Read before any frame has run: Open itself sets the starting scale of 0.3, and the animation
  // brings it to 1 during the 0.6 s of Settle.
  EXPECT_FLOAT_EQ(overlay.GetTransform().LocalScale().x, 0.3f);
  EXPECT_FALSE(opened);
  Settle();
  EXPECT_TRUE(opened);
  EXPECT_FLOAT_EQ(overlay.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(OverlayDimmingTest, DimmingFollowsTheTopmostPopupOrOverlay) {
  DefinePopup("A");
  DefineOverlay("NoInternetOverlay");
  Frames(1);
  EXPECT_FALSE(background->GetGameObject().ActiveSelf()) << "hidden at rest";
  popups->Register("A");
  Settle();
  ASSERT_TRUE(background->GetGameObject().ActiveSelf());
  EXPECT_EQ(BackgroundParent(), &popups->GetTransform());
  EXPECT_EQ(background->GetTransform().SiblingIndex(), 0) << "drawn behind the popup";

  // The single background moves to the overlay root within Open, before a frame passes. It becomes
  // the first sibling there, so it is drawn behind the overlay but over the popup.
  overlays->Open("NoInternetOverlay");
  EXPECT_EQ(BackgroundParent(), &overlays->GetTransform());
  EXPECT_EQ(background->GetTransform().SiblingIndex(), 0);
  Settle();
  overlays->Close();
  Settle();
  EXPECT_EQ(BackgroundParent(), &popups->GetTransform()) << "back behind the popup";
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());

  popups->Close();
  Settle();
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
}

TEST_F(OverlayDimmingTest, LastPopupClosingUnderAnOverlayLeavesTheDimmingWithTheOverlay) {
  DefinePopup("A");
  DefineOverlay("NoInternetOverlay");
  Frames(1);
  popups->Register("A");
  Settle();
  overlays->Open("NoInternetOverlay");
  Settle();
  // The popup closes while the overlay is still up, so the closing must neither hide the
  // background nor pull it back to the popup root.
  popups->Close();
  Settle();
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());
  EXPECT_EQ(BackgroundParent(), &overlays->GetTransform());
  overlays->Close();
  Settle();
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
}

TEST_F(OverlayDimmingTest, TransparentPopupClearsTheDimmingUntilItCloses) {
  DefinePopup("Tip");
  popups->SetPopupsWithTransparentBackground({"Tip"});
  Frames(1);
  popups->Register("Tip");
  Settle();
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());
  // The background object stays active with alpha 0, so its active state alone does not tell
  // whether anything is visibly dimmed.
  EXPECT_FLOAT_EQ(background->Color().a, 0.0f);
  popups->Close();
  Settle();
  // Closing brings back the 0.6 black that the fixture gave the background, ready for the next
  // popup.
  EXPECT_FLOAT_EQ(background->Color().a, 0.6f);
  EXPECT_FLOAT_EQ(background->Color().r, 0.0f);
}

// The dimming blocks input, so it must never outlive the popups it was put up for, and the
// one background must dim an overlay even while a clear popup is involved. Each row plays a
// situation, then lets what waited come up.
TEST_F(OverlayDimmingTest, DimmingIsDroppedWithTheLastPopupAndKeptForOverlays) {
  struct Row {
    const char* name;
    std::function<void()> play;
    bool dimmedAfterPlay;
    float alphaAfterPlay;
    int allPopupsClosedAfterPlay;
    std::function<void()> release;
    const char* shownAfterRelease;
    float alphaAfterRelease;
  };
  DefinePopup("A");
  DefinePopup("Rate");
  DefinePopup("Tip");
  DefineOverlay("NoInternetOverlay");
  popups->SetPanelBlackList("InGamePanel", {"Rate"});
  popups->SetPopupsWithTransparentBackground({"Tip"});
  // The rows share one fixture and run in order, so each builds on what the one before it left.
  // The first row ends on ShopPanel, where "Rate" is not blacklisted, so in the second row only
  // SetShouldOpenPopup holds it back.
  const std::vector<Row> rows{
      {"the request behind the last popup is blacklisted by the panel",
       [&] {
         panels->Open("InGamePanel");
         popups->Register("A");
         Settle();
         // Queued behind "A", so the queue is not empty when "A" closes, yet its only request may
         // not be shown. The dimming has to go all the same.
         popups->Register(std::make_shared<PopupParams>("Rate", NavigationType::Queue));
         popups->Close();
       },
       false, 0.6f, 1, [&] { panels->ChangePanel("ShopPanel"); }, "Rate", 0.6f},
      {"ShouldOpenPopup is false when the last popup closes",
       [&] {
         popups->Register("A");
         Settle();
         popups->Register(std::make_shared<PopupParams>("Rate", NavigationType::Queue));
         popups->SetShouldOpenPopup(false);
         popups->Close();
       },
       false, 0.6f, 1, [&] { popups->SetShouldOpenPopup(true); }, "Rate", 0.6f},
      {"a clear popup opens under an overlay",
       [&] {
         overlays->Open("NoInternetOverlay");
         Settle();
         popups->Register("Tip");
       },
       true, 0.6f, 0, [&] { overlays->Close(); }, "Tip", 0.0f},
      {"an overlay opens over a clear popup",
       [&] {
         popups->Register("Tip");
         Settle();
         overlays->Open("NoInternetOverlay");
       },
       true, 0.6f, 0, [&] { overlays->Close(); }, "Tip", 0.0f},
  };
  Frames(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int allClosed = 0;
    // The connection lives for one pass of the loop, so each row counts only its own events.
    ScopedConnection counting = popups->AllPopupsClosed.Add([&] { ++allClosed; });
    row.play();
    Settle();
    // A second Settle makes 1.2 s in all, which leaves time for a held-back popup to appear
    // wrongly or for a second AllPopupsClosed to be counted.
    Settle();
    EXPECT_EQ(background->GetGameObject().ActiveSelf(), row.dimmedAfterPlay);
    EXPECT_FLOAT_EQ(background->Color().a, row.alphaAfterPlay);
    // The count is 1 where "A" closes with "Rate" still held back, and 0 in the overlay rows,
    // where no popup has closed yet.
    EXPECT_EQ(allClosed, row.allPopupsClosedAfterPlay) << "raised once";

    row.release();
    Settle();
    EXPECT_EQ(ActivePopup(), row.shownAfterRelease);
    EXPECT_TRUE(background->GetGameObject().ActiveSelf());
    EXPECT_EQ(BackgroundParent(), &popups->GetTransform());
    EXPECT_FLOAT_EQ(background->Color().a, row.alphaAfterRelease);

    // Ends the row with no popup, an empty queue and the normal alpha, which the next row relies
    // on as its starting state.
    popups->Close();
    Settle();
    EXPECT_FALSE(background->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(background->Color().a, 0.6f);
    EXPECT_TRUE(popups->IsQueueStackEmpty());
  }
}

TEST_F(OverlayDimmingTest, NonBlockedObjectIsLiftedWhileItsPopupIsShown) {
  DefinePopup("Shop");
  DefinePopup("Other");
  GameObject& bar = engine.CreateGameObject("CoinBar", &panels->GetTransform());
  // Pushes the bar to index 3, after "Before", InGamePanel and ShopPanel. Its index 0 at the end
  // therefore shows that it returns as the first sibling, not to its former place.
  engine.CreateGameObject("Before", &panels->GetTransform()).GetTransform().SetAsFirstSibling();
  blacken->AddNonBlockedObject(bar, {"Shop"});
  Frames(1);
  popups->Register("Other");
  Settle();
  EXPECT_EQ(bar.GetTransform().Parent(), &panels->GetTransform()) << "not listed for Other";
  // "Other" has to be gone before "Shop" is registered, so that the lift seen next belongs to
  // "Shop" alone.
  popups->CloseNow();
  Settle();
  popups->Register("Shop");
  Settle();
  EXPECT_EQ(bar.GetTransform().Parent(), &background->GetTransform());
  popups->Close();
  Settle();
  EXPECT_EQ(bar.GetTransform().Parent(), &panels->GetTransform());
  EXPECT_EQ(bar.GetTransform().SiblingIndex(), 0);
}

// Content that finishes when the test says so.
class SlowPopup : public AsyncPopupView {
 public:
  bool ready = false;

 protected:
  Routine InitializeContent() override {
    // The routine stays suspended until the flag is set, so a test that never sets it plays
    // content that never finishes loading.
    co_yield Wait::Until([this] { return ready; });
  }
};

TEST_F(OverlayDimmingTest, AsyncPopupShowsAfterItsContentBehindTheLoadingOverlay) {
  SlowPopup& popup = DefinePopup<SlowPopup>("Shop");
  DefineOverlay("LoadingOverlay");
  Frames(1);
  popups->Register(std::make_shared<AsyncPopupParams>("Shop", 5));
  // Three frames are 0.03 s, far below the wait time of 5, so the popup is still loading and has
  // not timed out.
  Frames(3);
  EXPECT_EQ(ActiveOverlay(), "LoadingOverlay");
  EXPECT_FALSE(popup.GetGameObject().ActiveSelf()) << "hidden while the content loads";
  // Once the content is done, the loading overlay has to close and the popup open by itself,
  // without another call from the test.
  popup.ready = true;
  Settle();
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_TRUE(popup.GetGameObject().ActiveSelf());
  EXPECT_TRUE(popup.PopupOpened());
  EXPECT_EQ(ActivePopup(), "Shop");
}

TEST_F(OverlayDimmingTest, AsyncPopupWhoseContentNeverFinishesClosesAfterItsWaitTime) {
  SlowPopup& popup = DefinePopup<SlowPopup>("Shop");
  DefineOverlay("LoadingOverlay");
  Frames(1);
  popups->Register(std::make_shared<AsyncPopupParams>("Shop", 2));
  // 150 frames of 10 ms are 1.5 s, short of the wait time of 2. The 100 frames further down bring
  // the total to 2.5 s, past it.
  Frames(150);
  EXPECT_EQ(ActivePopup(), "Shop") << "still waiting at 1.5 s";
  EXPECT_EQ(ActiveOverlay(), "LoadingOverlay");
  Frames(100);
  EXPECT_TRUE(Logged(ConsoleChannel::Info,
                     "[AsyncPopupView] : Waiting timer has finished. Closing popup!"));
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_EQ(ActivePopup(), "");
  // The content becomes ready only after the timeout has closed the popup, and this late finish
  // must not bring it back.
  popup.ready = true;
  Settle();
  EXPECT_FALSE(popup.GetGameObject().ActiveSelf()) << "a stopped content routine never shows it";
}

}  // namespace
}  // namespace makiru::navigation_test
