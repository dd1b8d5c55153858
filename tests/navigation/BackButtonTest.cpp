/*
 * Sends back-button presses through the engine and checks how Nav answers them: from another panel
 * it leads to the main menu, on the main menu a quick second press asks to quit, and with no panel
 * open nothing happens. The fixture adds one Nav, which listens while it is enabled. Changing
 * panels takes some frames, so tests run frames before they look for the new panel, whereas a quit
 * request shows at once.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"
#include "navigation/CommonContentTypes.h"
#include "navigation/Nav.h"

namespace makiru::navigation_test {
namespace {

class BackButtonTest : public NavigationFixture {
 protected:
  BackButtonTest() { engine.CreateGameObject("Nav").AddComponent<Nav>(); }

  std::string Active() const {
    const PanelView* panel = manager->ActivePanelView();
    return panel ? panel->ContentType() : "";
  }
};

TEST_F(BackButtonTest, NavFindsThePanelManagerAgainWhenItIsReplaced) {
  EXPECT_EQ(Nav::Panel(), manager);
  engine.Destroy(manager->GetGameObject());
  // A frame passes before Nav is asked again: it then returns null, and later finds the
  // replacement without being told of it.
  Frames(1);
  EXPECT_EQ(Nav::Panel(), nullptr);
  PanelManager& replacement = engine.CreateGameObject("Panels2").AddComponent<PanelManager>();
  EXPECT_EQ(Nav::Panel(), &replacement);
}

TEST_F(BackButtonTest, BackOnAnotherPanelChangesToTheMainMenu) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  DefinePanel("InGamePanel");
  manager->Open("InGamePanel");
  engine.NotifyBackButton();
  // The old panel is already inactive while the menu is not yet open; the change is complete
  // within four frames.
  EXPECT_EQ(Active(), "");
  Frames(4);
  EXPECT_EQ(Active(), CommonContentTypes::MainMenuPanel);
  EXPECT_FALSE(engine.QuitRequested());
}

TEST_F(BackButtonTest, WithoutAMainMenuTheOpenPanelStays) {
  DefinePanel("InGamePanel");
  manager->Open("InGamePanel");
  engine.NotifyBackButton();
  Frames(4);
  EXPECT_EQ(Active(), "InGamePanel");
  EXPECT_FALSE(engine.QuitRequested());
}

TEST_F(BackButtonTest, WithNoPanelOpenBackDoesNothing) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  engine.NotifyBackButton();
  engine.NotifyBackButton();
  Frames(4);
  EXPECT_EQ(Active(), "");
  EXPECT_FALSE(engine.QuitRequested());
}

TEST_F(BackButtonTest, ASecondPressWithinASecondOnTheMainMenuQuits) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  manager->Open(CommonContentTypes::MainMenuPanel);
  // Single steps of exactly representable lengths keep the clock exact at the boundary.
  const struct {
    double secondsBetween;
    // Exactly 1.0 s does not quit, so the gap must be shorter than one second. The quitting case
    // comes last, as each case first expects that no quit is requested.
    bool quits;
  } cases[] = {{2.5, false}, {1.0, false}, {0.75, true}};
  for (const auto& c : cases) {
    engine.Step(5);  // far from the previous case's presses
    engine.NotifyBackButton();
    EXPECT_FALSE(engine.QuitRequested()) << "the first press only records the time";
    engine.Step(c.secondsBetween);
    engine.NotifyBackButton();
    EXPECT_EQ(engine.QuitRequested(), c.quits) << c.secondsBetween;
  }
}

TEST_F(BackButtonTest, TwoPressesInOneFrameQuit) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  manager->Open(CommonContentTypes::MainMenuPanel);
  // A gap of zero seconds counts as quick.
  engine.NotifyBackButton();
  engine.NotifyBackButton();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(BackButtonTest, PressesFarApartOnlyRecordTheTime) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  manager->Open(CommonContentTypes::MainMenuPanel);
  for (int i = 0; i < 4; ++i) {
    engine.NotifyBackButton();
    // Presses two to four each follow the one before by 1.25 s, so none is quick enough.
    engine.Step(1.25);
  }
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_EQ(Active(), CommonContentTypes::MainMenuPanel);
}

TEST_F(BackButtonTest, ADisabledNavDoesNotListen) {
  DefinePanel(CommonContentTypes::MainMenuPanel);
  manager->Open(CommonContentTypes::MainMenuPanel);
  engine.FindObjectOfType<Nav>()->SetEnabled(false);
  engine.NotifyBackButton();
  engine.NotifyBackButton();
  EXPECT_FALSE(engine.QuitRequested());
}

}  // namespace
}  // namespace makiru::navigation_test
