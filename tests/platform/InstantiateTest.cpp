#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// A component that records the template field it was given and when it woke.
class Marker : public Component {
 public:
  void Configure(const Json& fields) override { label = fields.value("label", std::string()); }
  void Awake() override {
    sawSiblingsOnAwake = GetTransform().Parent() ? GetTransform().Parent()->ChildCount() : 0;
  }
  std::string label;
  std::size_t sawSiblingsOnAwake = 0;
};

Json Description() {
  return {{"name", "Level"},
          {"position", {1, 2, 3}},
          {"children",
           {{{"name", "A"}, {"components", {{{"type", "Marker"}, {"label", "first"}}}}},
            {{"name", "B"}, {"active", false}, {"components", {{{"type", "Marker"}}}}}}}};
}

TEST(Instantiate, BuildsTheWholeTreeBeforeWakingItsComponents) {
  Engine engine;
  engine.Registry().Register<Marker>("Marker");
  const Prefab prefab = Prefab::FromJson(Description());
  GameObject* root = engine.Instantiate(prefab);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
  Transform* a = root->GetTransform().Find("A");
  Transform* b = root->GetTransform().Find("B");
  ASSERT_TRUE(a && b);
  Marker* marker = a->GetGameObject().GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->label, "first");
  EXPECT_EQ(marker->sawSiblingsOnAwake, 2u) << "Awake runs once the tree is complete";
  EXPECT_FALSE(b->GetGameObject().ActiveInHierarchy());

  // A second copy is independent of the first.
  GameObject* copy = engine.Instantiate(prefab);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, root);
  EXPECT_EQ(engine.ObjectCount(), 6u);
}

TEST(Instantiate, UnknownComponentTypesAreReportedAndSkipped) {
  Engine engine;
  Console::Capture capture;
  GameObject* root = engine.Instantiate(Prefab::FromJson(Description()));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Instantiate: unknown component type \"Marker\" on \"A\""));
}

TEST(Instantiate, MalformedTemplatesAreRefusedWithTheFaultyMember) {
  EXPECT_THROW(Prefab::FromJson({{"name", "x"}, {"position", {1, 2}}}), PrefabError);
  EXPECT_THROW(Prefab::FromJson({{"components", Json::array()}}), PrefabError);
  EXPECT_THROW(Prefab::FromJson({{"name", "x"}, {"children", {{{"name", 5}}}}}), PrefabError);
}

TEST(Resources, LoadsByPathAndRefusesPathsOutsideTheFolder) {
  const auto root = std::filesystem::temp_directory_path() / ("res-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Levels");
  std::ofstream(root / "Levels" / "Level_1.json") << R"({"name": "Level_1"})";
  std::ofstream(root / "Levels" / "Broken.json") << "{ not json";
  Resources resources(root);
  Console::Capture capture;
  const Prefab* level = resources.LoadPrefab("Levels/Level_1");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Name(), "Level_1");
  EXPECT_EQ(resources.LoadPrefab("Levels/Level_1"), level) << "loaded once, then kept";
  EXPECT_EQ(resources.LoadPrefab("Levels/Missing"), nullptr);
  EXPECT_EQ(resources.LoadPrefab("Levels/Broken"), nullptr);
  EXPECT_EQ(resources.LoadPrefab("../etc/passwd"), nullptr);
  EXPECT_EQ(resources.LoadPrefab("/etc/passwd"), nullptr);
  EXPECT_EQ(capture.Lines().size(), 4u);
  std::filesystem::remove_all(root);
}

TEST(Instantiate, AComponentMarkedDisabledIsCreatedDisabled) {
  Engine engine;
  engine.Registry().Register<Marker>("Marker");
  GameObject* root = engine.Instantiate(Prefab::FromJson(
      {{"name", "Cameras"},
       {"components",
        {{{"type", "Marker"}, {"label", "off"}, {"enabled", false}}, {{"type", "Marker"}}}}}));
  ASSERT_NE(root, nullptr);
  const auto& components = root->Components();
  ASSERT_EQ(components.size(), 2u);
  EXPECT_FALSE(components[0]->Enabled());
  EXPECT_EQ(static_cast<Marker&>(*components[0]).label, "off") << "its fields still apply";
  EXPECT_TRUE(components[1]->Enabled());
  components[0]->SetEnabled(true);
  EXPECT_TRUE(components[0]->IsActiveAndEnabled());
}

}  // namespace
}  // namespace makiru
