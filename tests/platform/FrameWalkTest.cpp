// The frame's walks over Update and LateUpdate visit only what is alive, and keep up with
// changes made while they run: enabling, disabling, destroying and moving objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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
