/*
 * Builds object trees from JSON templates and checks the order of building and waking, the undoing
 * of a failed build, and how bad templates and paths are reported. Prefab::FromJson turns the Json
 * into a Prefab or throws PrefabError; Instantiate then finds component types in the engine's
 * registry, passes them their fields through Configure and wakes them once the tree stands. A type
 * must therefore be registered before Instantiate meets it. A Configure that throws makes
 * Instantiate log an error and return null.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

// A component that records the template field it was given and when it woke.
class Marker : public Component {
 public:
  // A template without a label, like the one for B, leaves this empty.
  void Configure(const Json& fields) override { label = fields.value("label", std::string()); }
  void Awake() override {
    // The count includes this object, so A records 2 only if B is already attached when A wakes. A
    // root has no parent and records 0.
    sawSiblingsOnAwake = GetTransform().Parent() ? GetTransform().Parent()->ChildCount() : 0;
  }
  std::string label;
  std::size_t sawSiblingsOnAwake = 0;
};

// Three objects: Level, with an active A and an inactive B below it. Mind the braces when editing:
// a list made up only of pairs that begin with a string becomes a JSON object, and other lists
// become arrays, so the extra pair of braces is what makes "children" and "components" arrays.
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
  // Two trees of three objects each; the inactive B counts as well.
  EXPECT_EQ(engine.ObjectCount(), 6u);
}

// Records every hook it receives into a shared journal; refuses a template field "broken".
class HookRecorder : public Component {
 public:
  // Static because Instantiate creates the recorders itself, and because the entries must outlast
  // them. It is shared by the whole process, so a test clears it before use.
  static inline std::vector<std::string> journal;
  void Configure(const Json& fields) override {
    // Throwing here makes a build fail partway, before the component has had any hook.
    if (fields.value("broken", false)) throw std::runtime_error("the field \"broken\" is set");
  }
  void Awake() override { journal.push_back("Awake " + GetGameObject().Name()); }
  void OnEnable() override { journal.push_back("OnEnable " + GetGameObject().Name()); }
  void Start() override { journal.push_back("Start " + GetGameObject().Name()); }
  void Update() override { journal.push_back("Update " + GetGameObject().Name()); }
  void OnDisable() override { journal.push_back("OnDisable " + GetGameObject().Name()); }
  void OnDestroy() override { journal.push_back("OnDestroy " + GetGameObject().Name()); }
};

TEST(Instantiate, ATemplateWhoseChildFailsLeavesTheSceneAsItWas) {
  Engine engine;
  engine.Registry().Register<HookRecorder>("HookRecorder");
  std::vector<std::string>& journal = HookRecorder::journal;
  journal.clear();
  GameObject& holder = engine.CreateGameObject("Holder");
  const Json recorder = {{"type", "HookRecorder"}};
  const Json broken = {{"type", "HookRecorder"}, {"broken", true}};
  // Only Pin, the deepest object, is broken. Crate, Lid and Hinge carry working recorders, which
  // would write to the journal if they were woken before the failure was known.
  const Prefab prefab =
      Prefab::FromJson({{"name", "Crate"},
                        {"components", {recorder}},
                        {"children",
                         {{{"name", "Lid"}, {"components", {recorder}}},
                          {{"name", "Hinge"},
                           {"components", {recorder}},
                           {"children", {{{"name", "Pin"}, {"components", {broken}}}}}}}}});
  // Holder is already in this count, so an equal count later means that none of the template's
  // four objects is left.
  const std::size_t before = engine.ObjectCount();
  Console::Capture capture;

  EXPECT_EQ(engine.Instantiate(prefab, &holder.GetTransform()), nullptr);
  // Two frames give a leftover object the chance to start or update, and so to show up in the
  // checks below.
  engine.Step(0.1);
  engine.Step(0.1);

  EXPECT_EQ(engine.ObjectCount(), before);
  EXPECT_EQ(holder.GetTransform().ChildCount(), 0u);
  // The message is built only when the check fails, and then the journal has an entry; front()
  // would be undefined on an empty one.
  EXPECT_TRUE(journal.empty()) << "no hook of the half-built tree ran, first: " << journal.front();
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0],
            (ConsoleLine{ConsoleChannel::Error,
                         "Instantiate \"Crate\" failed, nothing of it was kept: the field "
                         "\"broken\" is set"}));

  // The engine goes on building: the same tree without the broken part is whole.
  ASSERT_NE(engine.Instantiate(Prefab::FromJson({{"name", "Crate"}, {"components", {recorder}}})),
            nullptr);
  engine.Step(0.1);
  // Exactly one first frame of the new Crate, with nothing from the failed tree mixed in.
  EXPECT_EQ(journal, (std::vector<std::string>{"Awake Crate", "OnEnable Crate", "Start Crate",
                                               "Update Crate"}));
}

TEST(Instantiate, UnknownComponentTypesAreReportedAndSkipped) {
  Engine engine;
  Console::Capture capture;
  // The registry belongs to the engine, so Marker is unknown to this one, though other tests
  // register it with theirs. The objects are still built, just without the component.
  GameObject* root = engine.Instantiate(Prefab::FromJson(Description()));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Instantiate: unknown component type \"Marker\" on \"A\""));
}

TEST(Instantiate, MalformedTemplatesAreRefusedWithTheFaultyMember) {
  // In turn: a position with two numbers instead of three, a missing name, and a name that is a
  // number. The last sits in a child, so the check has to reach below the root.
  EXPECT_THROW(Prefab::FromJson({{"name", "x"}, {"position", {1, 2}}}), PrefabError);
  EXPECT_THROW(Prefab::FromJson({{"components", Json::array()}}), PrefabError);
  EXPECT_THROW(Prefab::FromJson({{"name", "x"}, {"children", {{{"name", 5}}}}}), PrefabError);
}

TEST(Resources, LoadsByPathAndRefusesPathsOutsideTheFolder) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("res-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Levels");
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is loaded.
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
  // One line for each null result: the missing file, the unparsable one, the path that climbs out
  // and the absolute path. The two successful loads log nothing.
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
  // The cast holds because Marker is the only type in this template; the label shows that
  // components keep the template's order.
  EXPECT_EQ(static_cast<Marker&>(*components[0]).label, "off") << "its fields still apply";
  EXPECT_TRUE(components[1]->Enabled());
  components[0]->SetEnabled(true);
  // Enabling takes effect at once, without a frame in between.
  EXPECT_TRUE(components[0]->IsActiveAndEnabled());
}

}  // namespace
}  // namespace makiru
