/*
 * Fixes the order in which a PanelManager, its views and the caller's callbacks report opening and
 * closing, and checks how parameters are replaced and copied and how views are found. The journal
 * collects events as lines: RecordManager adds the manager's, and subscriptions in the tests add
 * the rest. Open starts the opening of a view and FinishOpening completes it, so tests that expect
 * Opened call both.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace makiru::navigation_test {
namespace {

class ContentEventOrderTest : public NavigationFixture {};

TEST_F(ContentEventOrderTest, OneContentOpensAndClosesInTheDocumentedOrder) {
  RecordedPanel& view = DefinePanel("A");
  // Subscribing the manager's recorder first puts "manager Closed A" ahead of the line that the
  // second handler of the same event adds below.
  RecordManager();
  const ScopedConnection subscription1 = view.Opening.Add([&] {
    journal.push_back(std::string("view Opening, active ") +
                      (view.GetGameObject().ActiveSelf() ? "yes" : "no"));
  });
  const ScopedConnection subscription2 = view.Opened.Add([&] { journal.push_back("view Opened"); });
  const ScopedConnection subscription3 = view.Closed.Add([&](bool isSuccess) {
    journal.push_back(std::string("view Closed ") + (isSuccess ? "true" : "false"));
  });
  // By the time Closed is raised the manager has let go of both view and parameters, so a handler
  // cannot read them from it.
  const ScopedConnection subscription4 = manager->Closed.Add([&](std::string) {
    journal.push_back(std::string("manager has a view: ") +
                      (manager->ActiveView() || manager->ActiveParams() ? "yes" : "no"));
  });
  auto params = Panel("A");
  params->SetOpenCallback([&] { journal.push_back("OpenCallback"); });
  params->SetCloseCallback([&](bool isSuccess) {
    journal.push_back(std::string("CloseCallback ") + (isSuccess ? "true" : "false"));
  });

  EXPECT_EQ(manager->Open(params), &view);
  EXPECT_EQ(manager->ActiveView(), &view);
  EXPECT_EQ(manager->ActiveParams(), params);
  EXPECT_EQ(view.ContentType(), "A");
  EXPECT_EQ(view.Params(), params);
  view.FinishOpening();
  // The result reaches both the view's Closed event and the close callback as isSuccess.
  view.SetResult(false);
  manager->Close();

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "manager Opening A",
                         "manager ActiveViewChanged A",
                         "view Opening, active yes",
                         "view Opened",
                         "manager Opened A",
                         "OpenCallback",
                         "manager Closing A",
                         "view Closed false",
                         "manager Closed A",
                         "manager has a view: no",
                         "CloseCallback false",
                     }));
  // Closing hides the view but keeps it, and the manager remembers it as the previous panel.
  EXPECT_FALSE(view.GetGameObject().ActiveSelf());
  EXPECT_EQ(manager->PreviousPanelView(), &view);
  EXPECT_TRUE(Logged(ConsoleChannel::Info, "[ContentManagerBase] : Content Opened: A"));
}

TEST_F(ContentEventOrderTest, APanelThatIsOpenedAgainReportsEachEventOnce) {
  RecordedPanel& view = DefinePanel("A");
  for (int i = 0; i < 3; ++i) {
    manager->Open("A");
    manager->Close();
  }
  // Recording starts after three rounds, so a subscription left over from one of them would show
  // as a repeated line.
  RecordManager();
  manager->Open("A");
  view.FinishOpening();
  manager->Close();
  EXPECT_EQ(journal, (std::vector<std::string>{"manager Opening A", "manager ActiveViewChanged A",
                                               "manager Opened A", "manager Closing A",
                                               "manager Closed A"}));
}

TEST_F(ContentEventOrderTest, UpdateContentReinitialisesOnlyTheActiveContentType) {
  RecordedPanel& a = DefinePanel("A");
  RecordedPanel& b = DefinePanel("B");
  EXPECT_FALSE(manager->CompareActiveContentType("A"));
  EXPECT_FALSE(manager->CompareActiveContentType(""));
  manager->Open("A");
  EXPECT_TRUE(manager->CompareActiveContentType("A"));
  EXPECT_FALSE(manager->CompareActiveContentType("B"));
  RecordManager();

  // B is defined but not open, so this raises no event and updates neither view.
  manager->UpdateContent("B");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(a.updates + b.updates, 0);

  auto fresh = Panel("A");
  // An update swaps the parameters and repeats Opening and ActiveViewChanged, with no Closing in
  // between.
  manager->UpdateContent(fresh);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"manager Opening A", "manager ActiveViewChanged A"}));
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(a.Params(), fresh);
  EXPECT_EQ(manager->ActiveParams(), fresh);
}

TEST_F(ContentEventOrderTest, GetParametersIsACopy) {
  RecordedPanel& view = DefinePanel("A");
  EXPECT_EQ(view.GetParameters(), nullptr);
  auto params = Panel("A");
  int closes = 0;
  params->SetCloseCallback([&](bool) { ++closes; });
  manager->Open(params);
  auto copy = view.GetParameters();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, params);
  // Only the copy gets the new type; the view and the caller's object keep A.
  copy->SetContentType("Changed");
  copy->CloseCallback()(true);
  EXPECT_EQ(closes, 1) << "the copy shares the callbacks";
  EXPECT_EQ(params->ContentType(), "A");
  EXPECT_EQ(view.GetParameters()->ContentType(), "A");
}

TEST_F(ContentEventOrderTest, GetDefinitionFindsAViewByItsClassFromTheFirstFrame) {
  class OtherPanel : public PanelView {};
  RecordedPanel& a = DefinePanel("A");
  OtherPanel& other = DefinePanel<OtherPanel>("Other");
  // Lookup by class works from the first frame on, whereas other tests open panels by content type
  // without waiting for one.
  EXPECT_EQ(manager->GetDefinition<OtherPanel>(), nullptr) << "before the first frame";
  Frames(1);
  EXPECT_EQ(manager->GetDefinition<RecordedPanel>(), &a);
  EXPECT_EQ(manager->GetDefinition<OtherPanel>(), &other);
  EXPECT_EQ(manager->GetPanelView("Other"), &other);
}

}  // namespace
}  // namespace makiru::navigation_test
