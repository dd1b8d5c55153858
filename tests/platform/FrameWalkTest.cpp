// The frame's walks over Update and LateUpdate visit only what is alive, and keep up with
// changes made while they run: enabling, disabling, destroying and moving objects.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

// Logs its updates; `onUpdate` lets a test act from inside the walk.
class Walker : public Component {
 public:
  Walker(std::vector<std::string>& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
  void Start() override { _log.push_back(_tag + ".Start"); }
  void Update() override {
    _log.push_back(_tag + ".Update");
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>& _log;
  std::string _tag;
};

// A component without frame hooks of its own: it costs the walks nothing, yet still starts.
class Quiet : public Component {
 public:
  void Start() override { started = true; }
  bool started = false;
};

TEST(FrameWalk, ChangesMadeDuringTheWalkTakeEffectWhereTheWalkHasNotYetBeen) {
  std::vector<std::string> log;
  Engine engine;
  auto& a = engine.CreateGameObject("a").AddComponent<Walker>(log, "a");
  auto& b = engine.CreateGameObject("b").AddComponent<Walker>(log, "b");
  auto& c = engine.CreateGameObject("c").AddComponent<Walker>(log, "c");
  auto& d = engine.CreateGameObject("d").AddComponent<Walker>(log, "d");
  engine.Step(0.1);
  c.SetEnabled(false);
  log.clear();

  // a disables b (not yet visited: skipped) and enables c again (later: visited this time);
  // d destroys a, which has already run, and creates e, which waits for the next frame.
  a.onUpdate = [&] {
    b.SetEnabled(false);
    c.SetEnabled(true);
  };
  d.onUpdate = [&] {
    engine.Destroy(a.GetGameObject());
    engine.CreateGameObject("e").AddComponent<Walker>(log, "e");
    d.onUpdate = nullptr;
  };
  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "d.Update"}));

  log.clear();
  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"e.Start", "c.Update", "d.Update", "e.Update"}));
}

// Answers one frame hook (Update, LateUpdate or FixedUpdate, chosen per test) by logging its
// name and running what the test set for it; its other frame hooks do nothing, though they
// are its own, so it is listed in all three walks.
class Probe : public Component {
 public:
  enum class Hook { Update, LateUpdate, FixedUpdate };
  Probe(std::vector<std::string>& log, std::string name, Hook hook)
      : _log(log), _name(std::move(name)), _hook(hook) {}
  void FixedUpdate() override { Run(Hook::FixedUpdate); }
  void Update() override { Run(Hook::Update); }
  void LateUpdate() override { Run(Hook::LateUpdate); }
  std::function<void()> action;

 private:
  void Run(Hook hook) {
    if (hook != _hook) return;
    _log.push_back(_name);
    if (auto once = std::move(action)) once();
  }
  std::vector<std::string>& _log;
  std::string _name;
  Hook _hook;
};

// Components enabled, disabled or both while a walk is under way, above the walk's place (in
// creation order, already passed) or below it: an entry put back above the walk's place waits
// for the next walk, and no entry is visited twice or passed over because the list moved
// under the walk. The same rules hold in each of the three walks.
TEST(FrameWalk, EntriesAddedOrRemovedAroundTheWalksPlaceNeitherRepeatNorSkipAnyone) {
  using Names = std::vector<std::string>;
  using Find = std::function<Probe&(const std::string&)>;
  struct Case {
    const char* what;
    Names disabledBefore;  // disabled between frames, after everyone started
    std::string actor;     // whose hook acts
    std::function<void(const Find&)> act;
    Names thisFrame;
    Names nextFrame;
  };
  const Names all{"a", "b", "c", "d", "e"};
  const std::vector<Case> cases = {
      {"one above is enabled again",
       {"a"},
       "c",
       [](const Find& probe) { probe("a").SetEnabled(true); },
       {"b", "c", "d", "e"},
       all},
      {"two above are enabled again, in reverse order",
       {"a", "b"},
       "d",
       [](const Find& probe) {
         probe("b").SetEnabled(true);
         probe("a").SetEnabled(true);
       },
       {"c", "d", "e"},
       all},
      {"one above is enabled and the next one disabled",
       {"a"},
       "c",
       [](const Find& probe) {
         probe("a").SetEnabled(true);
         probe("d").SetEnabled(false);
       },
       {"b", "c", "e"},
       {"a", "b", "c", "e"}},
      {"the actor disables and enables itself",
       {},
       "c",
       [](const Find& probe) {
         probe("c").SetEnabled(false);
         probe("c").SetEnabled(true);
       },
       all,
       all},
      {"one passed is disabled and enabled again",
       {},
       "c",
       [](const Find& probe) {
         probe("a").SetEnabled(false);
         probe("a").SetEnabled(true);
       },
       all,
       all},
      {"one ahead is disabled and enabled again",
       {},
       "c",
       [](const Find& probe) {
         probe("d").SetEnabled(false);
         probe("d").SetEnabled(true);
       },
       all,
       all},
      {"the actor disables itself and one above is enabled",
       {"a"},
       "c",
       [](const Find& probe) {
         probe("c").SetEnabled(false);
         probe("a").SetEnabled(true);
       },
       {"b", "c", "d", "e"},
       {"a", "b", "d", "e"}},
      {"one ahead is destroyed after one above is enabled",
       {"b"},
       "c",
       [](const Find& probe) {
         probe("b").SetEnabled(true);
         Engine::Current().Destroy(probe("d").GetGameObject());
       },
       {"a", "c", "e"},
       {"a", "b", "c", "e"}},
  };
  const std::pair<Probe::Hook, const char*> hooks[] = {{Probe::Hook::Update, "Update"},
                                                       {Probe::Hook::LateUpdate, "LateUpdate"},
                                                       {Probe::Hook::FixedUpdate, "FixedUpdate"}};
  for (const auto& [hook, hookName] : hooks) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(hookName) + ": " + test.what);
      Names log;
      Engine engine;
      std::map<std::string, Probe*> probes;
      for (const std::string& name : all)
        probes[name] = &engine.CreateGameObject(name).AddComponent<Probe>(log, name, hook);
      const Find probe = [&](const std::string& name) -> Probe& { return *probes.at(name); };
      // One fixed step per frame (a length that floats hold exactly), so every walk runs once.
      constexpr float kFrame = 0.25f;
      engine.Time().SetFixedDeltaTime(kFrame);
      engine.Step(kFrame);
      for (const std::string& name : test.disabledBefore) probe(name).SetEnabled(false);
      probe(test.actor).action = [&] { test.act(probe); };
      log.clear();
      engine.Step(kFrame);
      EXPECT_EQ(log, test.thisFrame);
      log.clear();
      engine.Step(kFrame);
      EXPECT_EQ(log, test.nextFrame);
    }
  }
}

TEST(FrameWalk, ADisabledComponentStartsInTheFrameAfterItIsFirstEnabledInCreationOrder) {
  std::vector<std::string> log;
  Engine engine;
  auto& late = engine.CreateGameObject("first").AddComponent<Walker>(log, "first");
  late.SetEnabled(false);
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_TRUE(log.empty()) << "never started while disabled";

  engine.CreateGameObject("second").AddComponent<Walker>(log, "second");
  late.SetEnabled(true);  // enabled after the second was made, yet created before it
  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"first.Start", "second.Start", "first.Update",
                                           "second.Update"}));
}

TEST(FrameWalk, AChildMovedOutFromUnderADestroyedParentKeepsUpdating) {
  std::vector<std::string> log;
  Engine engine;
  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& child = engine.CreateGameObject("child", &parent.GetTransform());
  child.AddComponent<Walker>(log, "child");
  auto& quiet = engine.CreateGameObject("quiet").AddComponent<Quiet>();
  engine.Step(0.1);
  EXPECT_TRUE(quiet.started);

  engine.Destroy(parent);
  child.GetTransform().SetParent(nullptr);  // saved before the end of the frame, as pools do
  log.clear();
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"child.Update", "child.Update"}));
}

// The interface's list is cached between changes; a change made between frames, outside
// any hook, still shows in the next hit test.
TEST(FrameWalk, AHitTestSeesChangesMadeBetweenFrames) {
  using namespace makiru::testing;
  Engine engine(SmallScreen());
  Canvas& canvas = PixelCanvas(engine, "Canvas");
  Image& below = ImageAt(engine, canvas, "Below", {0, 0, 200, 200});
  Image& above = ImageAt(engine, canvas, "Above", {0, 0, 100, 100});
  engine.Step(0.1);
  EXPECT_EQ(HitName(engine, {50, 50}), "Above");

  above.GetGameObject().SetActive(false);
  EXPECT_EQ(HitName(engine, {50, 50}), "Below");
  above.GetGameObject().SetActive(true);
  RectTransform::Of(above.GetGameObject()).SetAnchoredPosition({100, 100});
  EXPECT_EQ(HitName(engine, {50, 50}), "Below");
  EXPECT_EQ(HitName(engine, {150, 150}), "Above");
  above.SetRaycastTarget(false);
  EXPECT_EQ(HitName(engine, {150, 150}), "Below");
  below.GetTransform().SetLocalPosition({300, 300, 0});
  EXPECT_EQ(HitName(engine, {150, 150}), "");
}

}  // namespace
}  // namespace makiru
