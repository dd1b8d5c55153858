/*
 * Checks that an exception thrown by a component hook or a phase hook ends up as a console line
 * while the frame carries on. Faulty throws from the one hook named to its constructor, and a
 * Console::Capture gathers the lines to compare. The capture is opened before the component is
 * added, so that a hook run by AddComponent is recorded too.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {

// GoogleTest finds this function through the argument's namespace when it prints a ConsoleLine in
// a failed comparison, so it must stay outside the unnamed namespace below.
void PrintTo(const ConsoleLine& line, std::ostream* out) {
  *out << ChannelName(line.channel) << ": " << line.text;
}

namespace {

// Throws from the hook it is told to, and counts its frames.
class Faulty : public Component {
 public:
  explicit Faulty(std::string failing) : _failing(std::move(failing)) {}
  void Awake() override { Fail("Awake"); }
  void OnEnable() override { Fail("OnEnable"); }
  void Start() override { Fail("Start"); }
  void FixedUpdate() override { Fail("FixedUpdate"); }
  void Update() override {
    // Counted before Fail can throw, so a call that ends in an exception still counts.
    ++updates;
    Fail("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    Fail("LateUpdate");
  }
  void OnDisable() override { Fail("OnDisable"); }
  void OnDestroy() override { Fail("OnDestroy"); }
  void OnApplicationPause(bool) override { Fail("OnApplicationPause"); }
  void OnApplicationFocus(bool) override { Fail("OnApplicationFocus"); }
  void OnApplicationQuit() override { Fail("OnApplicationQuit"); }
  int updates = 0;
  int lateUpdates = 0;

 private:
  void Fail(const std::string& hook) {
    if (hook == _failing) throw std::runtime_error("broken " + hook);
  }
  // Must match one of the names passed to Fail letter for letter; with another spelling no hook
  // would throw.
  std::string _failing;
};

// Its count shows whether the frame went on after something else threw.
class Counter : public Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

TEST(HookGuard, AnUpdateThatThrowsIsLoggedAndTheFrameGoesOn) {
  Engine engine;
  Console::Capture capture;
  auto& faulty = engine.CreateGameObject("Cutter").AddComponent<Faulty>("Update");
  auto& after = engine.CreateGameObject("After").AddComponent<Counter>();
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(faulty.updates, 2) << "the next frame runs the hook again";
  EXPECT_EQ(faulty.lateUpdates, 2) << "the rest of the frame runs for the failing component";
  EXPECT_EQ(after.updates, 2) << "components after the failing one are updated";
  const ConsoleLine expected{ConsoleChannel::Exception,
                             "Faulty.Update on \"Cutter\" threw: broken Update"};
  // Two frames give the same line twice: repeated exceptions are not merged into one.
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{expected, expected}));
}

TEST(HookGuard, EveryHookIsGuarded) {
  for (const char* hook :
       {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
        "OnDestroy", "OnApplicationPause", "OnApplicationFocus", "OnApplicationQuit"}) {
    SCOPED_TRACE(hook);
    Console::Capture capture;
    {
      // The engine lives in an inner scope and ends before the capture is read, so whatever its
      // destruction logs is included.
      Engine engine;
      GameObject& object = engine.CreateGameObject("Probe");
      object.AddComponent<Faulty>(hook);
      // This sequence gives each hook its occasion: the step runs the start and frame hooks, the
      // Notify calls and Quit run the application hooks, and the destruction that follows brings
      // OnDisable and OnDestroy.
      engine.Step(0.1);
      engine.NotifyPause(true);
      engine.NotifyFocus(false);
      engine.Quit();
      engine.Destroy(object);
      engine.Step(0.1);
    }
    // An ASSERT, because the next check indexes the first line and must not run on an empty list.
    ASSERT_FALSE(capture.Lines().empty());
    // Only the first line is compared, since a hook may run, and throw, more than once in the
    // sequence.
    EXPECT_EQ(capture.Lines()[0],
              (ConsoleLine{ConsoleChannel::Exception,
                           std::string("Faulty.") + hook + " on \"Probe\" threw: broken " + hook}));
  }
}

TEST(HookGuard, APhaseHookThatThrowsIsLoggedAndTheFrameGoesOn) {
  Engine engine;
  Console::Capture capture;
  auto& counter = engine.CreateGameObject("Counter").AddComponent<Counter>();
  const long long id =
      engine.AddPhaseHook(FramePhase::Render, [] { throw std::runtime_error("no screen"); });
  engine.Step(0.1);
  engine.Step(0.1);
  engine.RemovePhaseHook(id);
  // Two steps, two updates: the throw in the first frame did not keep the second from running.
  EXPECT_EQ(counter.updates, 2);
  EXPECT_TRUE(
      capture.Contains(ConsoleChannel::Exception, "the render phase hook threw: no screen"));
}

}  // namespace
}  // namespace makiru
