/*
 * Checks how a PanelManager builds its views from a definitions file that maps content types to
 * template paths under a variation name. A test writes its files into a temporary resources
 * folder, BuildManager instantiates a scene holding the manager, and the test then reads the
 * manager's definitions and the captured console. Files have to be written before BuildManager, as
 * the views are built during that call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/ZelLog.h"
#include "navigation/NavigationComponents.h"
#include "navigation/PanelManager.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru::navigation_test {
namespace {

// A resources folder of its own, with a definitions file and panel templates.
class DefinitionsFromDataTest : public ::testing::Test {
 protected:
  // The test's name in the path keeps the folders of different tests apart.
  DefinitionsFromDataTest()
      : root(std::filesystem::temp_directory_path() /
             ("makiru-nav-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    // Clears what an aborted run may have left.
    std::filesystem::remove_all(root);
    // Write does not create folders, so they must exist first.
    std::filesystem::create_directories(root / "Content");
    std::filesystem::create_directories(root / "UI");
    Write("UI/Plain", R"({"name": "Plain", "active": false,
                          "components": [{"type": "PanelView"}]})");
    // Leaves out "active", so a test can see the manager hide a view whose template does not ask
    // for it.
    Write("UI/Shown", R"({"name": "Shown", "components": [{"type": "PanelView"}]})");
    Write("UI/NoView", R"({"name": "NoView"})");
  }
  ~DefinitionsFromDataTest() override { std::filesystem::remove_all(root); }

  void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before an
    // engine reads it.
    std::ofstream(root / (path + ".json")) << text;
  }

  // The manager, built from a one-object scene the way the game builds it.
  PanelManager& BuildManager(Engine& engine, const std::string& definitions) {
    // Component types have to be registered before a scene that names them is instantiated.
    RegisterNavigationComponents(engine.Registry());
    engine.GetResources().Add(
        "Scene", Prefab::FromJson(
                     {{"name", "Panels"},
                      {"components", {{{"type", "PanelManager"}, {"definitions", definitions}}}}}));
    engine.Instantiate(*engine.GetResources().LoadPrefab("Scene"));
    return *engine.FindObjectOfType<PanelManager>();
  }

  EngineOptions Options() const {
    EngineOptions options;
    options.resourceRoot = root;
    return options;
  }

  std::filesystem::path root;
  // Captures from before the engine exists, so errors logged while the manager is built are
  // included.
  Console::Capture console;
};

TEST_F(DefinitionsFromDataTest, ViewsAreBuiltHiddenUnderTheManager) {
  Write("Content/Panels", R"({"variations": {"Default": {"A": "UI/Plain", "B": "UI/Shown"}}})");
  Engine engine(Options());
  PanelManager& manager = BuildManager(engine, "Content/Panels");
  ASSERT_EQ(manager.Definitions().Count(), 2u);
  for (const char* type : {"A", "B"}) {
    PanelView* view = manager.GetPanelView(type);
    ASSERT_NE(view, nullptr) << type;
    EXPECT_FALSE(view->GetGameObject().ActiveSelf()) << type;
    EXPECT_EQ(view->GetTransform().Parent(), &manager.GetTransform()) << type;
  }
  ASSERT_NE(manager.Open("B"), nullptr);
  EXPECT_TRUE(manager.GetPanelView("B")->GetGameObject().ActiveInHierarchy());
}

TEST_F(DefinitionsFromDataTest, FaultyDefinitionsAreReportedAndLeftOut) {
  Write("Content/Panels", R"({"variations": {"Default": {
      "Good": "UI/Plain", "Missing": "UI/Nothing", "Bare": "UI/NoView", "Number": 3}}})");
  Engine engine(Options());
  PanelManager& manager = BuildManager(engine, "Content/Panels");
  // Comparing the whole key list shows that the three faulty entries are dropped and do not stop
  // the good one.
  EXPECT_EQ(manager.Definitions().Keys(), std::vector<std::string>{"Good"});
  const char* expected[] = {
      "Content definitions \"Content/Panels\": the template \"UI/Nothing\" of Missing cannot be "
      "loaded",
      "Content definitions \"Content/Panels\": the template \"UI/NoView\" of Bare has no view "
      "component on its root",
      "Content definitions \"Content/Panels\": Number must name a template path",
  };
  for (const char* line : expected)
    EXPECT_TRUE(console.Contains(ConsoleChannel::Error, line)) << line;
}

TEST_F(DefinitionsFromDataTest, AMissingOrMalformedFileLeavesAnEmptyDefaultSet) {
  const struct {
    const char* file;  // nullptr: no file at all
    const char* error;
  } cases[] = {
      {nullptr, "Content definitions \"Content/Panels\": the file cannot be loaded"},
      {R"({"Default": {}})",
       "Content definitions \"Content/Panels\": \"variations\" must be an object of variation "
       "names"},
      {R"([1, 2])",
       "Content definitions \"Content/Panels\": \"variations\" must be an object of variation "
       "names"},
  };
  for (const auto& c : cases) {
    // Removes the previous case's file, so a null file really means none.
    std::filesystem::remove(root / "Content/Panels.json");
    if (c.file) Write("Content/Panels", c.file);
    // The last two cases expect the same text, so an old message would hide a missing one.
    console.Clear();
    Engine engine(Options());
    PanelManager& manager = BuildManager(engine, "Content/Panels");
    EXPECT_TRUE(console.Contains(ConsoleChannel::Error, c.error)) << c.error;
    // Even after a failure the Default variation exists, only empty.
    EXPECT_TRUE(manager.Variations().ContainsKey("Default"));
    EXPECT_EQ(manager.Definitions().Count(), 0u);
  }
}

}  // namespace
}  // namespace makiru::navigation_test
