/*
 * Builds the row of upgrade buttons from definition files and checks when the panel rebuilds,
 * shows or hides it. CreatePanel instantiates a panel template and runs the one frame that fills
 * the row; after that the tests raise the game's class-wide events by hand, so they create no
 * level or cutter. With the shipped definitions the buttons come in file-name order, which makes
 * index 0 Count, 1 Income and 2 Speed. A second fixture swaps the resource folder for a temporary
 * one with faulty definitions, and the last test loads the shipped definitions without a panel.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "game/CutterController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game_ui/UpgradeDefinitions.h"
#include "game_ui/UpgradePanelBehaviour.h"
#include "game_ui/UpgradeUiTestSupport.h"
#include "platform/Json.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

// Names the content child and the button template by path. The spacing of 360 is what the expected
// positions in the row test rest on.
Prefab PanelTemplate() {
  return Prefab::FromJson({{"name", "UpgradePanel"},
                           {"components",
                            {{{"type", "UpgradePanelBehaviour"},
                              {"buttonTemplate", "UI/Elements/UpgradeButton"},
                              {"content", "Content"},
                              {"spacing", 360}}}},
                           {"children", {{{"name", "Content"}}}}});
}

class UpgradePanelTest : public upgrade_test::UpgradeUiFixture {
 protected:
  // The options are a parameter so that a derived fixture can point the engine at another resource
  // folder.
  explicit UpgradePanelTest(EngineOptions options = upgrade_test::GameResources())
      : UpgradeUiFixture(std::move(options)) {}

  UpgradePanelBehaviour& CreatePanel() {
    GameObject* object = engine.Instantiate(PanelTemplate());
    auto& panel = *object->GetComponent<UpgradePanelBehaviour>();
    Frames(1);  // the first frame builds the row
    return panel;
  }

  static std::vector<std::string> ButtonNames(const UpgradePanelBehaviour& panel) {
    std::vector<std::string> names;
    for (const auto& button : panel.Buttons()) names.push_back(button->GetGameObject().Name());
    return names;
  }
};

TEST_F(UpgradePanelTest, BuildsOneButtonPerDefinitionInFileNameOrderAlongTheRow) {
  UpgradePanelBehaviour& panel = CreatePanel();
  EXPECT_EQ(ButtonNames(panel),
            (std::vector<std::string>{"UpgradeButton_Count", "UpgradeButton_Income",
                                      "UpgradeButton_Speed"}));
  const std::vector<Upgrades> types{Upgrades::Count, Upgrades::Income, Upgrades::Speed};
  // The row is centred on 0: with three buttons, button i stands at (i - 1) x 360.
  const std::vector<float> x{-360, 0, 360};
  for (std::size_t i = 0; i < panel.Buttons().size(); ++i) {
    UpgradeButtonBehaviour& button = *panel.Buttons()[i];
    EXPECT_EQ(button.Type(), types[i]);
    EXPECT_EQ(button.GetTransform().Parent(), &panel.Content()->GetTransform());
    EXPECT_FLOAT_EQ(RectTransform::Of(button.GetGameObject()).AnchoredPosition().x, x[i]);
  }
  EXPECT_TRUE(panel.Content()->ActiveSelf());
  EXPECT_EQ(panel.Buttons()[0]->Data().MaximumLevel, 12) << "the count limit of the level";
}

TEST_F(UpgradePanelTest, TheResetRebuildsTheRowFiveTimesEndingOnTheResetLevelsAndPrices) {
  // Values far from the reset ones, level 1 and price 20, so that a row left unrefreshed would be
  // noticed.
  PlayerData::SetCurrentSpeedLevel(6);
  PlayerData::SetCurrentCountLevel(5);
  PlayerData::SetCurrentIncomeLevel(4);
  PlayerData::SetLastSpeedCost(500);
  PlayerData::SetLastCountCost(400);
  PlayerData::SetLastIncomeCost(300);
  UpgradePanelBehaviour& panel = CreatePanel();
  ASSERT_EQ(panel.Buttons().size(), 3u);
  ASSERT_EQ(panel.Buttons()[2]->Cost(), 500);

  // Holds the first button of each build seen so far. A rebuild makes new buttons, so a first
  // button that differs from the last one recorded counts as one build.
  std::vector<Ref<UpgradeButtonBehaviour>> builds{panel.Buttons()[0]};
  const auto observe = [&] {
    if (!(panel.Buttons()[0] == builds.back())) builds.push_back(panel.Buttons()[0]);
  };
  Frames(5);
  observe();
  ASSERT_EQ(builds.size(), 1u) << "no rebuild without a reset";

  PlayerData::ResetUpgradeLevels();
  // Looks before the first frame too, and then after each single frame, because two rebuilds
  // between looks would be counted as one.
  observe();
  // 20 frames are far more than five rebuilds need, so rebuilding that went on would push the
  // count above 6.
  for (int frame = 0; frame < 20; ++frame) {
    Frames(1);
    observe();
  }
  EXPECT_EQ(builds.size(), 6u) << "the first build, then five after the reset";

  ASSERT_EQ(panel.Buttons().size(), 3u);
  for (const auto& button : panel.Buttons()) {
    EXPECT_EQ(button->CurrentLevel(), 1);
    EXPECT_EQ(button->Cost(), 20);
    const Transform* level = button->GetTransform().Find("Level");
    EXPECT_EQ(level->GetGameObject().GetComponent<Text>()->GetText(), "lv1");
    const Transform* cost = button->GetTransform().Find("Cost/Text");
    EXPECT_EQ(cost->GetGameObject().GetComponent<Text>()->GetText(), "20");
  }
  EXPECT_EQ(panel.Content()->GetTransform().Children().size(), 3u)
      << "the earlier buttons are gone";
}

TEST_F(UpgradePanelTest, TheRowShowsOnlyInTheCuttingModeAndHidesWhenTheLevelIsComplete) {
  UpgradePanelBehaviour& panel = CreatePanel();
  LevelController::ModeChanged.Raise(GameMode::Eating);
  EXPECT_FALSE(panel.Content()->ActiveSelf());
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  EXPECT_TRUE(panel.Content()->ActiveSelf());
  LevelBehaviour::Completed.Raise(true);
  EXPECT_FALSE(panel.Content()->ActiveSelf());

  panel.SetEnabled(false);
  LevelController::ModeChanged.Raise(GameMode::Cutting);
  EXPECT_FALSE(panel.Content()->ActiveSelf()) << "modes are followed only while enabled";
}

TEST_F(UpgradePanelTest, TheCuttersStartRebuildsTheRowWithTheNewLevelsSlotLimit) {
  UpgradePanelBehaviour& panel = CreatePanel();
  EconomyController::SlotCountLimit = 30;
  // No frame runs between the event and the check, so the row must be rebuilt inside Raise for the
  // first button, Count, to carry the new limit.
  CutterController::CutterInitialized.Raise();
  EXPECT_EQ(panel.Buttons()[0]->Data().MaximumLevel, 30);
}

TEST_F(UpgradePanelTest, LetsGoOfTheClassWideEventsWhenDestroyed) {
  UpgradePanelBehaviour& panel = CreatePanel();
  EXPECT_EQ(PlayerData::UpgradesReset.Count(), 1u);
  engine.Destroy(panel.GetGameObject());
  // The frame lets the destruction take effect before the handlers are counted.
  Frames(1);
  EXPECT_EQ(PlayerData::UpgradesReset.Count(), 0u);
  EXPECT_EQ(LevelBehaviour::Completed.Count(), 0u);
  EXPECT_EQ(CutterController::CutterInitialized.Count(), 0u);
  EXPECT_EQ(LevelController::ModeChanged.Count(), 0u);
  PlayerData::ResetUpgradeLevels();
  Frames(10);  // the pending rebuilds would reach into the destroyed panel
}

// A resource folder of its own: the game's button template beside faulty definitions.
class FaultyDefinitionsTest : public UpgradePanelTest {
 protected:
  static std::filesystem::path MakeRoot() {
    // The process id keeps test processes that run at the same time apart; the removal clears what
    // an aborted run with the same id may have left.
    const auto root =
        std::filesystem::temp_directory_path() / ("makiru_upgrades_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "UI/Elements");
    std::filesystem::create_directories(root / "Upgrades");
    std::filesystem::copy_file(upgrade_test::ResourceRoot() / "UI/Elements/UpgradeButton.json",
                               root / "UI/Elements/UpgradeButton.json");
    const auto write = [&](const char* name, const char* text) {
      std::ofstream(root / "Upgrades" / name) << text;
    };
    // Four files should give no button: an unknown title, JSON cut short, a maximum that is text,
    // and a file that is not JSON by its extension. Only C_Count is usable.
    write("A_Turbo.json", R"({"title": "Turbo", "maximumLevel": 5})");
    write("B_Broken.json", R"({"title": "Speed", )");
    write("C_Count.json", R"({"title": "Count", "maximumLevel": 60})");
    write("D_Income.json", R"({"title": "Income", "maximumLevel": "many"})");
    write("notes.txt", "not a definition");
    return root;
  }

  // MakeRoot runs before the base is constructed, hence static. The destructor body runs before
  // the base is torn down, so the engine can still be asked for the folder.
  FaultyDefinitionsTest() : UpgradePanelTest(upgrade_test::GameResources(MakeRoot())) {}
  ~FaultyDefinitionsTest() override { std::filesystem::remove_all(engine.GetResources().Root()); }
};

TEST_F(FaultyDefinitionsTest, LeavesOutTheButtonsOfBadDefinitionsWithAClearError) {
  UpgradePanelBehaviour& panel = CreatePanel();
  EXPECT_EQ(ButtonNames(panel), (std::vector<std::string>{"UpgradeButton_Count"}));
  // Counts the children as well, so a refused button must not stay behind in the content.
  EXPECT_EQ(panel.Content()->GetTransform().Children().size(), 1u);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "UpgradeButtonBehaviour: the upgrade definition titled \"Turbo\" "
                               "names no upgrade (Speed, Count or Income)"));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "Resources: \"Upgrades/B_Broken\" is not valid JSON"));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "Upgrades: the definition Upgrades/D_Income is left out"));
}

TEST(UpgradeDefinitionsTest, TheShippedDefinitionsNameTheThreeUpgradesWithIconsAndLimits) {
  Console::Capture console;
  Resources resources(upgrade_test::ResourceRoot());
  const std::vector<Upgrade> upgrades = LoadUpgradeDefinitions(resources);
  ASSERT_EQ(upgrades.size(), 3u);
  const std::vector<std::string> titles{"Count", "Income", "Speed"};
  for (std::size_t i = 0; i < upgrades.size(); ++i) {
    EXPECT_EQ(upgrades[i].Title, titles[i]);
    EXPECT_FALSE(upgrades[i].Icon.empty());
    EXPECT_GT(upgrades[i].MaximumLevel, 1);
  }
  // Not only errors but any console output at all fails the test.
  EXPECT_TRUE(console.Lines().empty());
}

}  // namespace
}  // namespace makiru
