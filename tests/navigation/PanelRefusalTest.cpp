/*
 * Checks how a panel manager answers requests it cannot carry out, such as opening over an open
 * panel, opening an undefined type or defining a type twice. A refused Open returns null, logs an
 * error and leaves the active view as it was, while GetPanelView throws. Tests that expect silence
 * start recording after their setup, so an empty journal shows that the call under test raised no
 * manager event.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"
#include "kit/Exceptions.h"

namespace makiru::navigation_test {
namespace {

class PanelRefusalTest : public NavigationFixture {};

TEST_F(PanelRefusalTest, RefusedOpensChangeNothingAndSayWhy) {
  DefinePanel("A");
  DefinePanel("B");
  manager->Open("A");
  RecordManager();
  const struct {
    std::shared_ptr<PanelParams> params;
    const char* error;
  } cases[] = {
      {Panel("B"), "[PanelManager] : A is ALREADY opened. Close it or use ChangePanel"},
      {Panel("A"), "[PanelManager] : A is ALREADY opened. Close it or use ChangePanel"},
  };
  for (const auto& c : cases) {
    // Both cases expect the same text, since the message names the open panel A and not the
    // requested one. Without clearing, the line from the first case would satisfy the second.
    console.Clear();
    EXPECT_EQ(manager->Open(c.params), nullptr);
    EXPECT_TRUE(Logged(ConsoleChannel::Error, c.error)) << c.params->ContentType();
  }
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(manager->CompareActiveContentType("A"));
}

TEST_F(PanelRefusalTest, MissingParametersOrDefinitionsOpenNothing) {
  DefinePanel("A");
  RecordManager();
  const struct {
    std::shared_ptr<PanelParams> params;
    const char* error;
  } cases[] = {
      {nullptr, "[ContentManagerBase] : Content Params could NOT be found!"},
      {Panel("Undefined"), "[ContentManagerBase] : Content Definition could NOT be found!"},
  };
  for (const auto& c : cases) {
    console.Clear();
    EXPECT_EQ(manager->Open(c.params), nullptr);
    EXPECT_TRUE(Logged(ConsoleChannel::Error, c.error)) << c.error;
    EXPECT_EQ(manager->ActiveView(), nullptr);
  }
  EXPECT_TRUE(journal.empty());
}

TEST_F(PanelRefusalTest, ADuplicateDefinitionKeepsTheFirst) {
  RecordedPanel& first = DefinePanel("A");
  GameObject& other = engine.CreateGameObject("Second");
  RecordedPanel& second = other.AddComponent<RecordedPanel>();
  manager->AddDefinition("A", second);
  EXPECT_TRUE(
      Logged(ConsoleChannel::Error, "[ContentManagerBase] : A alreadys EXISTS in definitions!"));
  EXPECT_EQ(manager->GetPanelView("A"), &first);
}

TEST_F(PanelRefusalTest, AddingToANewVariationCreatesItWithAWarning) {
  RecordedPanel& view = DefinePanel("A");
  // The same type and view already stand in the default variation, yet no duplicate error follows:
  // types have to be unique within one variation, not across them.
  manager->AddDefinition("A", view, "Winter");
  EXPECT_TRUE(Logged(ConsoleChannel::Warning,
                     "[ContentManagerBase] : Variation Winter does not exist. Adding new."));
  // Stops the test if the variation is missing, because the next line looks it up with At.
  ASSERT_TRUE(manager->Variations().ContainsKey("Winter"));
  EXPECT_TRUE(manager->Variations().At("Winter").ContainsKey("A"));
  EXPECT_FALSE(
      Logged(ConsoleChannel::Error, "[ContentManagerBase] : A alreadys EXISTS in definitions!"));
}

TEST_F(PanelRefusalTest, WithoutTheDefaultVariationNothingIsDefined) {
  DefinePanel("A");
  // Default is both the variation in use and the fallback, so removing it leaves nothing to look
  // in: Definitions is empty and even the defined A cannot be opened.
  manager->Variations().Remove("Default");
  EXPECT_EQ(manager->Definitions().Count(), 0u);
  EXPECT_TRUE(Logged(ConsoleChannel::Error,
                     "[ContentManagerBase] : Variation Default definitions does not exist. "
                     "Fallback to Default."));
  EXPECT_EQ(manager->Open("A"), nullptr);
}

TEST_F(PanelRefusalTest, GetPanelViewThrowsForAnUndefinedType) {
  DefinePanel("A");
  try {
    manager->GetPanelView("Nope");
    // Reached only if GetPanelView returns normally. The try block is used so that the message can
    // be compared as well as the exception type.
    FAIL() << "no error thrown";
  } catch (const ArgumentException& error) {
    EXPECT_STREQ(error.what(), "Content type Nope is not defined as a panel!");
  }
}

TEST_F(PanelRefusalTest, ALateOpenedNoticeWithoutAnActiveViewIsReported) {
  RecordedPanel& view = DefinePanel("A");
  manager->Open("A");
  manager->Close();
  RecordManager();
  // The panel finishes an opening animation after it was closed.
  view.FinishOpening();
  // The manager still hears the panel after the close, but with no active view it logs an error
  // and does not pass Opened on to its listeners.
  EXPECT_TRUE(Logged(ConsoleChannel::Error, "[ContentManagerBase] : ActiveView is NULL!"));
  EXPECT_TRUE(journal.empty());
}

TEST_F(PanelRefusalTest, ClosingWithNothingOpenRaisesNothing) {
  RecordManager();
  manager->Close();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace makiru::navigation_test
