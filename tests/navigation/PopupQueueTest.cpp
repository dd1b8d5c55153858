// The popup manager's waiting list: order of Queue and Stack requests, the panel blacklist,
// ForceShow, the master permission, duplicates, restore and the all-closed event.

#include "navigation/PopupFixture.h"

namespace makiru::navigation_test {
namespace {

using PopupQueueTest = PopupFixture;

TEST_F(PopupQueueTest, QueuedPopupsOpenInOrderEachAfterThePreviousHasClosed) {
  for (const char* type : {"A", "B", "C", "D"}) DefinePopup(type);
  Frames(1);
  popups->Register("A");
  Frames(2);
  ASSERT_EQ(ActivePopup(), "A");
  for (const char* type : {"B", "C", "D"})
    popups->Register(std::make_shared<PopupParams>(type, NavigationType::Queue));
  Settle();
  EXPECT_EQ(ActivePopup(), "A") << "a queued popup never opens over an open one";
  // A left the list when it opened, so only B, C and D are counted.
  EXPECT_EQ(popups->WaitingList().Count(), 3u);

  for (const char* next : {"B", "C", "D"}) {
    popups->Close();
    // The closing animation (0.2 s) has ended, the fixed step behind it not yet.
    Frames(21);
    // 21 frames are 210 ms: past the 200 ms animation but short of the 220 ms at which the 20 ms
    // step behind it ends. The next popup must not be active in that gap.
    EXPECT_EQ(ActivePopup(), "") << "before " << next;
    Settle();
    EXPECT_EQ(ActivePopup(), next);
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"open A", "open B", "open C", "open D"}));
}

TEST_F(PopupQueueTest, StackRequestsGoInFrontOfTheWaitingOnesInReverseOrder) {
  for (const char* type : {"Open", "Q1", "Q2", "S1", "S2"}) DefinePopup(type);
  Frames(1);
  popups->Register("Open");
  Frames(2);
  popups->Register(std::make_shared<PopupParams>("Q1", NavigationType::Queue));
  popups->Register(std::make_shared<PopupParams>("Q2", NavigationType::Queue));
  // A Stack request goes to the front and a Queue request to the back. The list grows as Q1, then
  // Q1 Q2, then S1 Q1 Q2, then S2 S1 Q1 Q2, which is the order of opening expected below.
  popups->Register("S1", NavigationType::Stack);
  popups->Register("S2", NavigationType::Stack);
  EXPECT_TRUE(popups->ExistsInQueue("Q2"));
  EXPECT_TRUE(popups->ExistsInQueue("S2"));
  EXPECT_FALSE(popups->ExistsInQueue("Open"));
  // Each round lets the current popup finish opening before closing it. The four closes end Open,
  // S2, S1 and Q1, and the Settle after the loop gives Q2 time to open.
  for (int i = 0; i < 4; ++i) {
    Settle();
    popups->Close();
  }
  Settle();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"open Open", "open S2", "open S1", "open Q1", "open Q2"}));
}

TEST_F(PopupQueueTest, BlacklistedPopupWaitsUntilAPanelWithoutTheRestrictionOpens) {
  DefinePopup("RatePopup");
  popups->SetPanelBlackList("InGamePanel", {"RatePopup"});
  Frames(1);
  panels->Open("InGamePanel");
  popups->Register(std::make_shared<PopupParams>("RatePopup", NavigationType::Queue));
  // The request was made as Queue, but the manager changed it to Stack when the panel's blacklist
  // held it back.
  ASSERT_EQ(popups->WaitingList().PeekStack().Params->NavigationType(), NavigationType::Stack)
      << "a blacklisted request waits in front";
  Settle();
  EXPECT_EQ(ActivePopup(), "");
  EXPECT_TRUE(popups->ExistsInQueue("RatePopup"));

  // No new Register follows: the opening of a panel that does not restrict the popup is enough to
  // make the manager look at its waiting list again.
  panels->ChangePanel("ShopPanel");
  Settle();
  EXPECT_EQ(ActivePopup(), "RatePopup");
  EXPECT_TRUE(popups->IsQueueStackEmpty());
}

TEST_F(PopupQueueTest, ForceShowOpensOverABlacklistingPanel) {
  DefinePopup("Notice");
  DefinePopup("Rate");
  popups->SetPanelBlackList("InGamePanel", {"Notice", "Rate"});
  Frames(1);
  panels->Open("InGamePanel");
  popups->Register(std::make_shared<PopupParams>("Rate", NavigationType::Stack));
  Settle();
  EXPECT_EQ(ActivePopup(), "");
  // The third argument forces the popup past the blacklist. The exemption belongs to this one
  // request, so Rate, which was waiting before it, stays in the list even though the same panel is
  // open.
  popups->Register(std::make_shared<PopupParams>("Notice", NavigationType::Stack, true));
  Settle();
  EXPECT_EQ(ActivePopup(), "Notice");
  EXPECT_TRUE(popups->ExistsInQueue("Rate")) << "only the forced one";
}

TEST_F(PopupQueueTest, WithoutPermissionRequestsWaitAsStackEntriesUntilItIsGiven) {
  DefinePopup("A");
  DefinePopup("B");
  Frames(1);
  popups->SetShouldOpenPopup(false);
  popups->Register(std::make_shared<PopupParams>("A", NavigationType::Queue));
  popups->Register(std::make_shared<PopupParams>("B", NavigationType::Queue));
  Settle();
  EXPECT_EQ(ActivePopup(), "");
  // Giving permission starts the opening by itself. A went in first and B was then put in front of
  // it, so B opens; had they stayed Queue entries, A would have come first.
  popups->SetShouldOpenPopup(true);
  Settle();
  EXPECT_EQ(ActivePopup(), "B") << "both were turned into Stack entries";
}

TEST_F(PopupQueueTest, AllPopupsClosedIsRaisedOnceWhenTheLastPopupHasClosed) {
  DefinePopup("A");
  DefinePopup("B");
  int allClosed = 0;
  ScopedConnection counting = popups->AllPopupsClosed.Add([&] { ++allClosed; });
  Frames(1);
  popups->Register("A");
  popups->Register(std::make_shared<PopupParams>("B", NavigationType::Queue));
  Settle();
  popups->Close();
  Settle();
  // The close of A leaves no popup open for a moment, but with B in the list that does not count
  // as all closed. Only the close of B, with nothing left to wait for, raises the event.
  EXPECT_EQ(allClosed, 0) << "B was still waiting";
  popups->Close();
  Settle();
  EXPECT_EQ(allClosed, 1);
  Settle();
  EXPECT_EQ(allClosed, 1);
}

TEST_F(PopupQueueTest, NoDuplicatePopupIsDiscardedWhileOneWaitsOrIsShown) {
  DefinePopup("A");
  DefinePopup("Offer");
  popups->SetNoDuplicateList({"Offer"});
  int incoming = 0;
  ScopedConnection counting = popups->IncomingPopupScreen.Add([&] { ++incoming; });
  Frames(1);
  popups->Register("A");
  Frames(2);
  popups->Register("Offer");
  popups->Register("Offer");
  EXPECT_TRUE(
      Logged(ConsoleChannel::Error,
             "[PopupManager] : Same content with type Offer exists in queue. Discarding..."));
  EXPECT_EQ(popups->WaitingList().Count(), 1u);
  // Three requests were registered, but the event came only for A and the first Offer. A discarded
  // request is not announced to listeners.
  EXPECT_EQ(incoming, 2);
  popups->Close();
  Settle();
  ASSERT_EQ(ActivePopup(), "Offer");
  popups->Register("Offer");
  // Offer is shown and so no longer in the list; the duplicate check has to look at the active
  // popup too, or this request would be waiting here.
  EXPECT_TRUE(popups->IsQueueStackEmpty()) << "refused while shown too";
}

TEST_F(PopupQueueTest, RestoreShowsAPopupAgainWithItsLastParametersAndTheArguments) {
  DefinePopup("Open");
  JournaledPopup& shop = DefinePopup("Shop");
  Frames(1);
  // Restore reuses the parameters of an earlier opening. Shop has none yet, so the call returns
  // false and logs an error, although the popup is defined.
  EXPECT_FALSE(popups->Restore("Shop"));
  EXPECT_TRUE(Logged(
      ConsoleChannel::Error,
      "[PopupManager] : ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!"));

  auto first = std::make_shared<PopupParams>("Shop");
  popups->Register(first);
  Settle();
  popups->Close();
  Settle();
  popups->Register("Open");
  Settle();
  // Puts an ordinary request in the list first, so that the restored Shop has something to pass.
  popups->Register(std::make_shared<PopupParams>("Open", NavigationType::Queue));
  ASSERT_TRUE(popups->Restore("Shop", std::any(7)));
  // The same params object is compared by pointer: the restore queues the one Shop was last opened
  // with, not a copy. The argument 7 travels separately and reaches the view through its Restore
  // call.
  EXPECT_EQ(popups->WaitingList().PeekStack().Params, first) << "restores jump the line";
  popups->Close();
  Settle();
  EXPECT_EQ(ActivePopup(), "Shop");
  EXPECT_EQ(shop.restores, 1);
  EXPECT_EQ(std::any_cast<int>(shop.lastRestoreArgs), 7);
  EXPECT_EQ(shop.Params(), first);
}

TEST_F(PopupQueueTest, ClosingAnotherPopupThanTheActiveOneOnlyWarns) {
  DefinePopup("A");
  Frames(1);
  popups->Register("A");
  Settle();
  // A name that does not match the active popup makes Close a warning only, so a late close meant
  // for another popup cannot end the one on screen.
  popups->Close("B");
  EXPECT_TRUE(Logged(ConsoleChannel::Warning, "[PopupManager] : Popup is NOT active: B"));
  Settle();
  EXPECT_EQ(ActivePopup(), "A");
  popups->CloseNow("A");
  EXPECT_EQ(ActivePopup(), "") << "CloseNow closes within the call";
}

TEST_F(PopupQueueTest, OpenedPopupCarriesTheCanvasOrderPlusFive) {
  DefinePopup("A");
  Frames(1);
  auto params = std::make_shared<PopupParams>("A");
  popups->Register(params);
  Settle();
  // The fixture's popup canvas has order 100, so the popup gets 100 + 5 = 105. The manager writes
  // the value into the caller's params object, which is why it can be read from there.
  EXPECT_EQ(params->SortingOrder(), 105);
  EXPECT_EQ(popups->CurrentOrder(), 105);
}

TEST_F(PopupQueueTest, BackButtonClosesAPopupThatHasACloseButton) {
  JournaledPopup& withButton = DefinePopup("WithButton");
  DefinePopup("WithoutButton");
  GameObject& close = engine.CreateGameObject("Close", &withButton.GetTransform());
  withButton.CloseButtons().SetCloseButton(&close.AddComponent<Button>());
  Frames(1);
  popups->Register("WithoutButton");
  Settle();
  // Without a close button the popup ignores the back button and stays active, so the test has to
  // remove it with CloseNow before it can show the next one.
  Nav::HandleEscapeButton();
  Settle();
  EXPECT_EQ(ActivePopup(), "WithoutButton");
  popups->CloseNow();
  popups->Register("WithButton");
  Settle();
  ASSERT_EQ(ActivePopup(), "WithButton");
  EXPECT_TRUE(close.ActiveSelf()) << "shown once the popup has opened";
  Nav::HandleEscapeButton();
  Settle();
  EXPECT_EQ(ActivePopup(), "");
}

}  // namespace
}  // namespace makiru::navigation_test
