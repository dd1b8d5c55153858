/*
 * Checks when a panel manager opens the next panel or runs a follow-up action: one 20 ms fixed
 * step after the old panel has closed, or within the call if no panel is open. Time moves only
 * through Frames, at 5 ms each, so three frames fall short of the step and the fourth reaches it.
 * Results are read from the journal that the event handlers fill, from the active panel and from
 * the captured console.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace makiru::navigation_test {
namespace {

class PanelChangeTest : public NavigationFixture {
 protected:
  std::string Active() const {
    const PanelView* panel = manager->ActivePanelView();
    return panel ? panel->ContentType() : "";
  }
};

TEST_F(PanelChangeTest, ChangePanelOpensTheNextOneFixedStepAfterTheOldClosed) {
  RecordedPanel& a = DefinePanel("A");
  RecordedPanel& b = DefinePanel("B");
  const ScopedConnection subscription1 = a.Closed.Add([&](bool) { journal.push_back("A Closed"); });
  manager->Open("A");
  // Recording starts after A was opened, so the journal holds only what the change itself causes.
  RecordManager();
  const ScopedConnection subscription2 = b.Opening.Add([&] { journal.push_back("B Opening"); });

  manager->ChangePanel("B");
  EXPECT_EQ(journal,
            (std::vector<std::string>{"manager Closing A", "A Closed", "manager Closed A"}));
  EXPECT_EQ(manager->ActivePanelView(), nullptr);
  EXPECT_FALSE(a.GetGameObject().ActiveSelf());

  Frames(3);  // 15 ms
  EXPECT_EQ(Active(), "") << "the fixed step (20 ms) has not passed";
  Frames(1);  // 20 ms
  EXPECT_EQ(Active(), "B");
  // The panel's own Opening is the newest entry, so the manager events recorded by now came before
  // it.
  EXPECT_EQ(journal.back(), "B Opening");
  EXPECT_TRUE(b.GetGameObject().ActiveSelf());
  EXPECT_EQ(manager->PreviousPanelView(), &a);
}

TEST_F(PanelChangeTest, TheStepIsRealTime) {
  DefinePanel("A");
  DefinePanel("B");
  manager->Open("A");
  // With a time scale of 0 scaled time stands still, so a step measured in it would never end and
  // B would stay closed.
  engine.Time().SetTimeScale(0);
  manager->ChangePanel("B");
  Frames(4);
  EXPECT_EQ(Active(), "B");
}

TEST_F(PanelChangeTest, ChangingToTheOpenPanelDoesNothing) {
  DefinePanel("A");
  manager->Open("A");
  RecordManager();
  console.Clear();
  manager->ChangePanel("A");
  Frames(10);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(console.Lines().empty());
  EXPECT_EQ(Active(), "A");
}

TEST_F(PanelChangeTest, ChangePanelWithNothingOpenOpensWithinTheCall) {
  DefinePanel("A");
  manager->ChangePanel("A");
  EXPECT_EQ(Active(), "A");
}

TEST_F(PanelChangeTest, TwoChangesInOneFrameLeaveTheLastPanelOpen) {
  DefinePanel("A");
  DefinePanel("B");
  DefinePanel("C");
  manager->Open("A");
  manager->ChangePanel("B");
  // The change to B has closed A and still waits for its step, so C opens at once. When the step
  // ends 20 ms later, the late opening of B is refused with the error checked below, and C stays.
  manager->ChangePanel("C");
  EXPECT_EQ(Active(), "C") << "the second change finds no panel open";
  Frames(4);
  EXPECT_EQ(Active(), "C");
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[PanelManager] : C is ALREADY opened. Close it or use ChangePanel"));
}

TEST_F(PanelChangeTest, CloseAndDoRunsAtOnceWithNothingOpen) {
  int ran = 0;
  manager->CloseAndDo([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

TEST_F(PanelChangeTest, CloseAndDoWaitsForTheCloseAndOneFixedStep) {
  DefinePanel("A");
  manager->Open("A");
  std::vector<std::string> order;
  const ScopedConnection subscription3 =
      manager->Closed.Add([&](std::string type) { order.push_back("closed " + type); });
  manager->CloseAndDo([&] { order.push_back("action"); });
  EXPECT_EQ(order, std::vector<std::string>{"closed A"});
  Frames(3);
  EXPECT_EQ(order.size(), 1u);
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"closed A", "action"}));
  Frames(10);
  EXPECT_EQ(order.size(), 2u) << "the action runs once";
}

TEST_F(PanelChangeTest, AnActionMayChangePanelsAgain) {
  DefinePanel("A");
  DefinePanel("B");
  DefinePanel("C");
  manager->Open("A");
  manager->CloseAndDo([&] {
    manager->Open("B");
    manager->ChangePanel("C");
  });
  // The action runs on frame 4 and its own change needs another 20 ms, so C is open by frame 8.
  Frames(8);
  EXPECT_EQ(Active(), "C");
}

}  // namespace
}  // namespace makiru::navigation_test
