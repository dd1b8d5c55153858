/*
 * Pins down when the engine calls component hooks, moves time, resumes routines and destroys
 * objects. Probe writes its hooks into a log that the tests compare with an exact expected order,
 * while Waiter supplies a routine with two waits. Adding a component, switching an object and
 * starting a routine act at once; Start, updates, waits and destruction need a step. The last test
 * provokes misuse in child processes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace makiru {
namespace {

// Records every hook it receives, tagged with its own name.
class Probe : public Component {
 public:
  explicit Probe(std::vector<std::string>& log, std::string tag = "p")
      : _log(log), _tag(std::move(tag)) {}
  void Awake() override { _log.push_back(_tag + ".Awake"); }
  void OnEnable() override { _log.push_back(_tag + ".OnEnable"); }
  void Start() override { _log.push_back(_tag + ".Start"); }
  // Counted instead of logged, so that fixed steps, whose number depends on the frame length, do
  // not appear in the expected logs.
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override { _log.push_back(_tag + ".Update"); }
  void LateUpdate() override { _log.push_back(_tag + ".LateUpdate"); }
  void OnDisable() override { _log.push_back(_tag + ".OnDisable"); }
  void OnDestroy() override { _log.push_back(_tag + ".OnDestroy"); }
  void OnApplicationQuit() override { _log.push_back(_tag + ".Quit"); }
  void OnApplicationPause(bool paused) override {
    _log.push_back(_tag + (paused ? ".Pause" : ".Resume"));
  }
  void OnApplicationFocus(bool focused) override {
    _log.push_back(_tag + (focused ? ".Focus" : ".Blur"));
  }
  int fixedUpdates = 0;

 private:
  std::vector<std::string>& _log;
  std::string _tag;
};

TEST(EngineLifecycle, HooksRunInOrderAcrossFrames) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  GameObject& object = engine.CreateGameObject("probe");
  object.AddComponent<Probe>(log);
  // Awake and OnEnable run inside AddComponent; Start waits for the first step, just before the
  // first Update.
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));

  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update",
                                           "p.LateUpdate"}));
  log.clear();
  object.SetActive(false);
  engine.Step(0.1);
  object.SetActive(true);
  // OnEnable comes with the activation itself, before another step, and Awake is not repeated. The
  // frame spent inactive has logged nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST(EngineLifecycle, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& child = engine.CreateGameObject("child", &parent.GetTransform());
  Ref<Probe> probe = &child.AddComponent<Probe>(log, "c");
  Ref<GameObject> parentRef = &parent;
  engine.Step(0.1);
  log.clear();

  // Destroying the parent takes the child with it: the child's component counts as inactive from
  // here on, but its handle empties only when the next step ends.
  engine.Destroy(parent);
  EXPECT_TRUE(probe) << "still alive until the frame ends";
  EXPECT_FALSE(probe->IsActiveAndEnabled());
  engine.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_FALSE(probe);
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(probe.Get(), nullptr);
  // Access through an emptied handle throws instead of following a dangling pointer.
  EXPECT_THROW(probe->Enabled(), DestroyedObjectError);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(EngineLifecycle, FixedStepsFollowScaledTime) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  Probe& probe = engine.CreateGameObject("probe").AddComponent<Probe>(log);
  engine.Step(0);  // Start
  engine.Step(0.1);
  // A frame of 0.1 s of scaled time holds five fixed steps of 0.02 s.
  EXPECT_EQ(probe.fixedUpdates, 5);
  engine.Time().SetTimeScale(0);
  engine.Step(0.1);
  EXPECT_EQ(probe.fixedUpdates, 5);
  // Real time counts both frames of 0.1 s, scaled time only the one before the scale became 0.
  EXPECT_NEAR(engine.Time().RealtimeSinceStartup(), 0.2, 1e-9);
  EXPECT_NEAR(engine.Time().Time(), 0.1, 1e-9);
}

TEST(EngineLifecycle, QuitNotifiesEveryComponent) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  engine.CreateGameObject("a").AddComponent<Probe>(log, "a");
  engine.CreateGameObject("b").AddComponent<Probe>(log, "b");
  engine.Step(0.02);  // the application's notifications reach started components
  log.clear();
  engine.Quit();
  // Each kind of notification reaches both components before the next kind begins, and a comes
  // before b as in their creation.
  EXPECT_EQ(
      log, (std::vector<std::string>{"a.Pause", "b.Pause", "a.Blur", "b.Blur", "a.Quit", "b.Quit"}))
      << "paused and unfocused first, as a phone quits an app";
  EXPECT_TRUE(engine.QuitRequested());
  log.clear();
  engine.Quit();
  EXPECT_TRUE(log.empty());
}

TEST(EngineLifecycle, QuitDoesNotRepeatAPauseOrFocusLossAlreadyDelivered) {
  std::vector<std::string> log;
  Engine engine;
  engine.CreateGameObject("a").AddComponent<Probe>(log, "a");
  engine.NotifyFocus(false);
  engine.NotifyPause(true);
  log.clear();
  // The engine remembers both states, so only the quit hook is left for Quit to deliver.
  engine.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Quit"}));
}

class Waiter : public Component {
 public:
  Routine WaitTwice(std::vector<std::string>& log) {
    log.push_back("begin");
    co_yield Wait::Seconds(1);
    log.push_back("after 1 s");
    co_yield Wait::NextFrame();
    log.push_back("next frame");
  }
};

TEST(Routines, FirstStepRunsAtStartAndWaitsFollowTheClock) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  Waiter& waiter = engine.CreateGameObject("w").AddComponent<Waiter>();
  Routine routine = waiter.WaitTwice(log);
  // The names are read while the routine is still here; Start takes it over by a move.
  EXPECT_EQ(routine.DeclaringClass(), "Waiter");
  EXPECT_EQ(routine.Name(), "WaitTwice");
  RoutineHandle handle = engine.Routines().Start(std::move(routine), &waiter);
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
  // Nine frames of 0.1 s leave the wait of 1 s unfinished; the tenth ends it.
  engine.Advance(0.9, 0.1);
  EXPECT_EQ(log.size(), 1u);
  engine.Step(0.1);
  EXPECT_EQ(log.back(), "after 1 s");
  engine.Step(0.1);
  EXPECT_EQ(log.back(), "next frame");
  EXPECT_FALSE(handle.Running());
}

TEST(Routines, EndWhenTheHostIsDestroyed) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  Waiter& waiter = engine.CreateGameObject("w").AddComponent<Waiter>();
  RoutineHandle handle = engine.Routines().Start(waiter.WaitTwice(log), &waiter);
  engine.Destroy(waiter.GetGameObject());
  // Two seconds would be enough for both waits, so only the host's end can have kept the log at
  // begin.
  engine.Advance(2, 0.1);
  EXPECT_FALSE(handle.Running());
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
}

}  // namespace
}  // namespace makiru

namespace makiru {
namespace {

TEST(EngineMisuseDeathTest, MistakesInUsingTheEngineStopWithTheMistakeNamed) {
  // This style runs each death test in a freshly started copy of the program instead of merely
  // forking, which matters once threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The second engine is made while the first still lives. The text is a pattern matched against
  // the child's error output.
  EXPECT_DEATH(
      {
        Engine first;
        Engine second;
      },
      "an Engine already exists; destroy it before creating another");
  EXPECT_DEATH(
      {
        Engine engine;
        engine.Advance(1, 0);
      },
      "Advance: the frame length must be positive");
}

}  // namespace
}  // namespace makiru
