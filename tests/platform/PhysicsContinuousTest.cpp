#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PoseMotion.h"

namespace makiru {
namespace {

using namespace physics_test;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vector3 OnCircle(float radius, float degrees) {
  return {radius * std::cos(degrees * kDeg2Rad), radius * std::sin(degrees * kDeg2Rad), 0};
}

TEST(PhysicsPoseMotion, EndsAreExactAndATurnAboutAPivotFollowsTheArc) {
  const Pose from{{2, 0, 0}, Quaternion::Identity(), {1, 1, 1}};
  const Pose to{{0, 2, 0}, Quaternion::AngleAxis(90, Vector3::Forward()), {1, 1, 1}};
  const PoseMotion turn(from, to);
  ExpectNear(turn.At(0).position, from.position);
  ExpectNear(turn.At(1).position, to.position);
  EXPECT_NEAR(turn.AngleDegrees(), 90, 1e-3f);
  // Halfway round the circle about the origin, not on the chord at (1, 1).
  ExpectNear(turn.At(0.5f).position, OnCircle(2, 45));
  ExpectNear(turn.At(0.5f).rotation * Vector3::Right(), OnCircle(1, 45));
  // A point on the body's rim, one unit further out, travels at most (2 + 1) * pi / 2.
  EXPECT_NEAR(turn.Travel(from.position, 1), 3 * kPi / 2, 1e-4f);

  const Pose slid{{0, 0, 4}, Quaternion::Identity(), {3, 3, 3}};
  const PoseMotion slide(from, slid);
  ExpectNear(slide.At(0.25f).position, {1.5f, 0, 1});
  ExpectNear(slide.At(0.25f).scale, {1.5f, 1.5f, 1.5f});
  EXPECT_NEAR(slide.Travel(from.position, 1), std::sqrt(20.0f), 1e-4f);
}

// A radial blade turning on a set at the centre of a ring of 36 slots, as on the cutting
// board. Whatever the frame length, each slot is entered once per turn.
struct RingCase {
  const char* name;
  double frameSeconds;
};

class PhysicsBladeRing : public testing::TestWithParam<RingCase> {};

TEST_P(PhysicsBladeRing, EachSlotIsEnteredOncePerTurn) {
  constexpr int kSlots = 36;
  constexpr int kTurns = 3;
  constexpr float kDegreesPerSecond = 720;  // a touched blade: a turn every half second
  Engine engine;
  GameObject& set = Place(engine, "set", {});
  set.AddComponent<Spinner>(kDegreesPerSecond, 360.0f * kTurns);
  GameObject& blade = Place(engine, "blade", {}, Quaternion::Identity(), &set.GetTransform());
  AddBox(blade, {1.25f, 0, 0}, {2.5f, 0.05f, 0.1f}, true);
  auto& cuts = blade.AddComponent<EnterRecorder>();
  std::vector<Collider*> slots;
  for (int i = 0; i < kSlots; ++i) {
    // Between two slots at the start and the end of every turn.
    const float angle = 5.0f + 10.0f * static_cast<float>(i);
    GameObject& slot =
        Place(engine, "slot", OnCircle(2, angle), Quaternion::AngleAxis(angle, Vector3::Forward()));
    slots.push_back(&AddBox(slot, {}, {0.2f, 0.2f, 0.2f}));
  }

  const double spinSeconds = kTurns * 360.0 / kDegreesPerSecond;
  engine.Advance(spinSeconds + 0.2, GetParam().frameSeconds);

  for (int i = 0; i < kSlots; ++i) EXPECT_EQ(cuts.CountOf(*slots[i]), kTurns) << "slot " << i;
  EXPECT_EQ(cuts.entered.size(), static_cast<std::size_t>(kSlots * kTurns));
}

INSTANTIATE_TEST_SUITE_P(
    FrameLengths, PhysicsBladeRing,
    testing::Values(RingCase{"Frame1_30s", 1.0 / 30},    // 24 degrees a frame
                    RingCase{"Frame1_10s", 1.0 / 10},    // 72 degrees a frame
                    RingCase{"Frame1_300s", 1.0 / 300},  // several frames a fixed step
                    RingCase{"Frame1_5s", 1.0 / 5}),     // 144 degrees a frame
    [](const testing::TestParamInfo<RingCase>& param) { return std::string(param.param.name); });

TEST(PhysicsContinuous, AnOffsetBodyTurnedByItsParentSweepsTheArcNotTheChord) {
  Engine engine;
  GameObject& set = Place(engine, "set", {});
  GameObject& tip = Place(engine, "tip", {2, 0, 0}, Quaternion::Identity(), &set.GetTransform());
  AddSphere(tip, {}, 0.05f, true);
  auto& log = tip.AddComponent<EnterRecorder>();
  GameObject& onArc = Place(engine, "onArc", OnCircle(2, 45));
  Collider& arcTarget = AddBox(onArc, {}, {0.2f, 0.2f, 0.2f});
  GameObject& onChord = Place(engine, "onChord", {1, 1, 0});
  AddBox(onChord, {}, {0.2f, 0.2f, 0.2f});
  StepOnce(engine);

  set.GetTransform().SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Forward()));
  StepOnce(engine);
  ASSERT_EQ(log.entered.size(), 1u);
  EXPECT_EQ(log.CountOf(arcTarget), 1);
}

TEST(PhysicsContinuous, APassThroughInOneStepIsOneEnterAndTheWayBackAnother) {
  Engine engine;
  GameObject& bullet = Place(engine, "bullet", {-5, 0, 0});
  AddSphere(bullet, {}, 0.1f, true);
  auto& log = bullet.AddComponent<EnterRecorder>();
  GameObject& wall = Place(engine, "wall", {});
  AddBox(wall, {}, {0.05f, 2, 2});
  StepOnce(engine);

  bullet.GetTransform().SetPosition({5, 0, 0});
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 1u);
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 1u);

  bullet.GetTransform().SetPosition({-5, 0, 0});
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 2u);
}

TEST(PhysicsContinuous, MovingOnBothSidesStillMeets) {
  // Each crosses the other's path in the same step; neither alone is fast, together they
  // would skip each other with one test per step.
  Engine engine;
  GameObject& left = Place(engine, "left", {-0.3f, 0, 0});
  AddBox(left, {}, {0.1f, 1, 1}, true);
  auto& log = left.AddComponent<EnterRecorder>();
  GameObject& right = Place(engine, "right", {0.3f, 0, 0});
  AddBox(right, {}, {0.1f, 1, 1});
  StepOnce(engine);

  left.GetTransform().SetPosition({0.3f, 0, 0});
  right.GetTransform().SetPosition({-0.3f, 0, 0});
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 1u);
}

TEST(PhysicsContinuous, ABladeTurningInsideASlotNeverEntersAgain) {
  Engine engine;
  GameObject& set = Place(engine, "set", {});
  set.AddComponent<Spinner>(10.0f, 30.0f);
  GameObject& blade = Place(engine, "blade", {}, Quaternion::Identity(), &set.GetTransform());
  AddBox(blade, {0.5f, 0, 0}, {1, 0.05f, 0.1f}, true);
  auto& log = blade.AddComponent<EnterRecorder>();
  GameObject& slot = Place(engine, "slot", {1, 0, 0});
  AddSphere(slot, {}, 0.8f);

  engine.Advance(5, 1.0 / 30);
  EXPECT_EQ(log.entered.size(), 1u);
}

}  // namespace
}  // namespace makiru
