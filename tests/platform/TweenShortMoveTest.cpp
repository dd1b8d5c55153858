// A plain running tween is moved by a short path of the engine; a tween with an update
// callback always takes the full one. These tests run twins, one of each, side by side and
// expect the very same floats and callbacks from both, in every situation a twin can meet.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/tween/TransformTweens.h"

namespace makiru::tween_test {
namespace {

// Comparing bits is stricter than comparing floats: 0 and -0 differ, while a NaN equals an
// identical NaN.
std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// What a twin's setter does to its own tween once the value has passed 0.4 of the way.
enum class SetterAction { None, Kill, Complete, Restart, Pause };

// One row of settings given to both twins. The defaults let a case name only what it changes, and
// designated initializers must follow the order of the fields here. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct TwinCase {
  std::string name;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultEaseOvershoot;
  float period = kDefaultEasePeriod;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  // Seconds per engine step. The test takes 240 steps, so the default covers 4 s.
  double frame = 1.0 / 60;
  float timeScale = 1;
  bool ignoreTimeScale = false;
  bool snapping = false;
  SetterAction action = SetterAction::None;
};

// GoogleTest finds this overload through the namespace of TwinCase and prints the case by its name
// instead of dumping its bytes.
void PrintTo(const TwinCase& c, std::ostream* out) {
  *out << c.name;
}

class ShortMoveTwins : public TweenTest, public ::testing::WithParamInterface<TwinCase> {};

// The getter, setter and callbacks keep references to a twin, so it must not move while its tween
// can run. The fixed array in the test sees to that; a growing vector would not.
struct Twin {
  float value = 0;
  Tween tween;
  // Set once the setter has acted, so that it acts only once. A restarted tween passes the
  // threshold again and would otherwise restart without end.
  bool acted = false;
  std::vector<std::string> log;
};

TEST_P(ShortMoveTwins, MoveAsTheFullPathMoves) {
  const TwinCase& c = GetParam();
  engine.Time().SetTimeScale(c.timeScale);
  Twin twins[2];
  for (int n = 0; n < 2; ++n) {
    Twin& twin = twins[n];
    twin.value = 1;
    // The setter reaches its tween through `twin.tween`, which is assigned only after the whole
    // chain below has been built. That is early enough, since the value first passes the threshold
    // during a step.
    auto set = [&twin, &c](float v) {
      twin.value = v;
      // The value goes from 1 to 5, so 0.4 of the way is 1 + 0.4 * 4 = 2.6.
      if (twin.acted || c.action == SetterAction::None || v < 1 + 0.4f * 4) return;
      // Must come before the action: Complete writes the end value, and a nested call of this
      // setter would otherwise act a second time.
      twin.acted = true;
      switch (c.action) {
        case SetterAction::Kill:
          twin.tween.Kill();
          break;
        case SetterAction::Complete:
          twin.tween.Complete();
          break;
        case SetterAction::Restart:
          twin.tween.Restart();
          break;
        case SetterAction::Pause:
          twin.tween.Pause();
          break;
        case SetterAction::None:
          break;
      }
    };
    // The two tweens get the same settings and callbacks; the update callback added to the second
    // is all that sets them apart.
    twin.tween = Tweens::To([&twin] { return twin.value; }, set, 5.0f, 0.5f)
                     .SetEase(c.ease, c.overshoot, c.period)
                     .SetLoops(c.loops, c.loopType)
                     .SetDelay(c.delay)
                     .SetUpdate(c.ignoreTimeScale)
                     .SetSnapping(c.snapping)
                     .OnStart([&twin] { twin.log.push_back("start"); })
                     .OnStepComplete([&twin] { twin.log.push_back("step"); })
                     .OnComplete([&twin] { twin.log.push_back("complete"); })
                     .OnKill([&twin] { twin.log.push_back("kill"); });
    if (n == 1) twin.tween.OnUpdate([] {});  // takes the full path on every move
  }
  // The loop goes on after the tweens have ended, so the answers of dead handles are compared as
  // well. Checking after every step makes a failure name the first frame on which the twins part.
  for (int frame = 0; frame < 240; ++frame) {
    engine.Step(c.frame);
    ASSERT_EQ(Bits(twins[0].value), Bits(twins[1].value))
        << "frame " << frame << ": " << twins[0].value << " vs " << twins[1].value;
    ASSERT_EQ(twins[0].tween.IsActive(), twins[1].tween.IsActive()) << "frame " << frame;
    ASSERT_EQ(twins[0].tween.Elapsed(), twins[1].tween.Elapsed()) << "frame " << frame;
    ASSERT_EQ(twins[0].tween.CompletedLoops(), twins[1].tween.CompletedLoops())
        << "frame " << frame;
  }
  EXPECT_EQ(twins[0].log, twins[1].log);
  // Guards against an empty case: if the setter never passed its threshold, both twins would agree
  // without the action having been tried.
  EXPECT_EQ(twins[0].acted, c.action != SetterAction::None);
  EXPECT_GE(twins[0].log.size(), 1u) << "the tween started";
}

// The frame lengths are part of the cases. Steps of 0.6 s against loops of 0.5 s cross at least
// one loop end per step until the seven loops are over. With a time scale of 0.35 a 0.1 s step is
// worth 0.035 s, so the 240 steps last 8.4 s of scaled time, enough for the delay and the move.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortMoveTwins,
    ::testing::Values(
        TwinCase{.name = "DefaultEaseOnce"},
        TwinCase{.name = "LinearForEver", .ease = Ease::Linear, .loops = -1, .frame = 0.07},
        TwinCase{.name = "YoyoSine",
                 .ease = Ease::InOutSine,
                 .loops = 5,
                 .loopType = LoopType::Yoyo,
                 .frame = 0.045},
        TwinCase{.name = "IncrementalBack",
                 .ease = Ease::OutBack,
                 .overshoot = 3,
                 .loops = 3,
                 .loopType = LoopType::Incremental},
        TwinCase{.name = "FlashWithPeriod",
                 .ease = Ease::InOutFlash,
                 .overshoot = 5,
                 .period = 0.5f,
                 .loops = 2},
        TwinCase{.name = "DelayedInScaledTime",
                 .ease = Ease::OutExpo,
                 .delay = 0.3f,
                 .frame = 0.1,
                 .timeScale = 0.35f},
        TwinCase{.name = "RealTimeWhileScaledTimeStands",
                 .ease = Ease::InCubic,
                 .loops = 2,
                 .timeScale = 0,
                 .ignoreTimeScale = true},
        TwinCase{.name = "Snapping", .ease = Ease::InOutQuad, .loops = 4, .snapping = true},
        TwinCase{.name = "FramesLongerThanALoop", .ease = Ease::Linear, .loops = 7, .frame = 0.6},
        TwinCase{.name = "SetterKillsItsTween", .loops = -1, .action = SetterAction::Kill},
        TwinCase{.name = "SetterCompletesItsTween",
                 .loops = 3,
                 .frame = 0.05,
                 .action = SetterAction::Complete},
        TwinCase{.name = "SetterRestartsItsTween",
                 .ease = Ease::Linear,
                 .loops = 2,
                 .delay = 0.2f,
                 .action = SetterAction::Restart},
        TwinCase{.name = "SetterPausesItsTween",
                 .loops = 2,
                 .loopType = LoopType::Yoyo,
                 .action = SetterAction::Pause}),
    [](const ::testing::TestParamInfo<TwinCase>& twin) { return twin.param.name; });

// The blades' endless spin and a piece's jump, written as rotations and positions.
TEST_F(TweenTest, TransformTwinsMoveAsTheFullPathMoves) {
  GameObject& plain = engine.CreateGameObject("plain");
  GameObject& full = engine.CreateGameObject("full");
  // Both tweens run on one transform without getting in each other's way: the spin writes the
  // rotation and the jump the position.
  for (GameObject* object : {&plain, &full}) {
    Transform& t = object->GetTransform();
    // A tilted start makes a turn about the object's own z differ from one about the parent's z.
    t.SetLocalRotation(Quaternion::Euler({10, 20, 30}));
    Tween spin = Tweens::LocalRotate(t, {0, 0, 360}, 0.7f, RotateMode::LocalAxisAdd)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1);
    Tween jump = Tweens::Jump(t, {3, -2, 1}, 1.5f, 2, 0.9f).SetLoops(3, LoopType::Yoyo);
    if (object == &full) {
      spin.OnUpdate([] {});
      jump.OnUpdate([] {});
    }
  }
  // 200 steps of 1/45 s are about 4.4 s: more than six turns of 0.7 s, and all three 0.9 s loops
  // of the jump with some time to spare after them.
  for (int frame = 0; frame < 200; ++frame) {
    engine.Step(1.0 / 45);
    const Quaternion a = plain.GetTransform().LocalRotation();
    const Quaternion b = full.GetTransform().LocalRotation();
    const Vector3 p = plain.GetTransform().Position();
    const Vector3 q = full.GetTransform().Position();
    // One assertion over all seven floats prints the whole state on a failure. Vector equality
    // uses ==, so no tolerance is allowed.
    ASSERT_EQ(std::vector<float>({a.x, a.y, a.z, a.w, p.x, p.y, p.z}),
              std::vector<float>({b.x, b.y, b.z, b.w, q.x, q.y, q.z}))
        << "frame " << frame;
  }
}

TEST_F(TweenTest, AnUpdateCallbackSetWhileRunningRunsFromTheNextUpdate) {
  int updates = 0;
  Tween tween = FloatTo(1, 1.0f);
  Run(0.25);
  tween.OnUpdate([&] { ++updates; });
  Run(0.25);
  // Run(0.25) takes two frames of 0.125 s, and the callback is called on both.
  EXPECT_EQ(updates, 2);
  tween.OnUpdate(nullptr);
  Run(0.25);
  EXPECT_EQ(updates, 2) << "a cleared callback no longer runs";
  // Setting and clearing the callback must not disturb the motion: after 0.75 s of 1 s the value
  // is just the default ease at 0.75.
  EXPECT_FLOAT_EQ(value, EvaluateEase(kDefaultEase, 0.75f));
}

}  // namespace
}  // namespace makiru::tween_test
