/*
 * Tests when colliders report that they began to overlap, who is told, and how the collider world
 * follows objects that move, switch off or are destroyed. Most tests build a scene, run one fixed
 * step to establish the starting state, change something, step again and count what the
 * EnterRecorder components logged. The first step matters because motion is swept only from a pose
 * the world has already seen. The later part checks the shape tests through a table of cases, then
 * bounds and colliders built from template data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace makiru {
namespace {

using namespace physics_test;

TEST(PhysicsTrigger, ABladeMovedIntoASlotTellsBothObjectsOnce) {
  Engine engine;
  GameObject& blade = Place(engine, "blade", {-3, 0, 0});
  Collider& bladeCollider = AddBox(blade, {}, {0.1f, 1, 1}, true);
  auto& bladeLog = blade.AddComponent<EnterRecorder>();
  GameObject& slot = Place(engine, "slot", {0, 0, 0});
  Collider& slotCollider = AddBox(slot, {}, {1, 1, 1});
  auto& slotLog = slot.AddComponent<EnterRecorder>();

  // The slot spans x from -0.5 to 0.5 and the blade is near -3, so this step only records where
  // the blade starts.
  StepOnce(engine);
  EXPECT_TRUE(bladeLog.entered.empty());

  blade.GetTransform().SetPosition({0.3f, 0, 0});
  StepOnce(engine);
  // Only the blade is a trigger, yet the solid slot's object is told as well, each side receiving
  // the other's collider.
  EXPECT_EQ(bladeLog.CountOf(slotCollider), 1);
  EXPECT_EQ(slotLog.CountOf(bladeCollider), 1);

  engine.Advance(1.0, 0.02);  // resting inside: no second enter
  EXPECT_EQ(bladeLog.entered.size(), 1u);
  EXPECT_EQ(slotLog.entered.size(), 1u);
}

TEST(PhysicsTrigger, TwoSolidCollidersNeverEnterButTwoTriggersDo) {
  Engine engine;
  GameObject& a = Place(engine, "a", {});
  Collider& solidA = AddBox(a, {}, {1, 1, 1});
  auto& aLog = a.AddComponent<EnterRecorder>();
  GameObject& b = Place(engine, "b", {0.5f, 0, 0});
  AddBox(b, {}, {1, 1, 1});
  StepOnce(engine);
  EXPECT_TRUE(aLog.entered.empty());

  // The boxes have overlapped since the start, a over -0.5 to 0.5 and b over 0 to 1. Becoming a
  // trigger is enough for an enter; neither has to move.
  solidA.SetIsTrigger(true);
  StepOnce(engine);
  EXPECT_EQ(aLog.entered.size(), 1u);

  GameObject& c = Place(engine, "c", {-0.5f, 0, 0});
  Collider& triggerC = AddSphere(c, {}, 0.5f, true);
  StepOnce(engine);
  EXPECT_EQ(aLog.CountOf(triggerC), 1);
}

TEST(PhysicsTrigger, EveryActiveEnabledComponentOfTheObjectHearsIt) {
  Engine engine;
  GameObject& a = Place(engine, "a", {});
  AddBox(a, {}, {1, 1, 1}, true);
  auto& first = a.AddComponent<EnterRecorder>();
  auto& second = a.AddComponent<EnterRecorder>();
  auto& switchedOff = a.AddComponent<EnterRecorder>();
  // A disabled component is skipped even though its object and the collider stay active.
  switchedOff.SetEnabled(false);
  GameObject& b = Place(engine, "b", {0.2f, 0, 0});
  AddBox(b, {}, {1, 1, 1});

  StepOnce(engine);
  EXPECT_EQ(first.entered.size(), 1u);
  EXPECT_EQ(second.entered.size(), 1u);
  EXPECT_TRUE(switchedOff.entered.empty());
}

TEST(PhysicsTrigger, DisablingForgetsTheOverlapSoEnablingAgainIsANewEnter) {
  Engine engine;
  GameObject& a = Place(engine, "a", {});
  Collider& trigger = AddBox(a, {}, {1, 1, 1}, true);
  auto& log = a.AddComponent<EnterRecorder>();
  GameObject& b = Place(engine, "b", {0.2f, 0, 0});
  AddBox(b, {}, {1, 1, 1});
  StepOnce(engine);
  ASSERT_EQ(log.entered.size(), 1u);

  trigger.SetEnabled(false);
  // Checked before the next step: disabling takes the collider out of the world at once.
  EXPECT_EQ(engine.Physics().ColliderCount(), 1u);
  StepOnce(engine);
  trigger.SetEnabled(true);
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 2u);

  // The same holds from the other side: deactivating the solid object forgets the overlap, and its
  // return is the third enter.
  b.SetActive(false);
  StepOnce(engine);
  b.SetActive(true);
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 3u);
}

TEST(PhysicsTrigger, ACollidersMotionWhileDisabledIsNotSwept) {
  Engine engine;
  GameObject& mover = Place(engine, "mover", {-3, 0, 0});
  Collider& trigger = AddSphere(mover, {}, 0.2f, true);
  auto& log = mover.AddComponent<EnterRecorder>();
  GameObject& wall = Place(engine, "wall", {});
  AddBox(wall, {}, {0.5f, 4, 4});
  StepOnce(engine);

  trigger.SetEnabled(false);
  StepOnce(engine);
  // At x = 3 the sphere is clear of the wall, which ends at 0.25, so an enter here could come only
  // from sweeping the path from -3 to 3.
  mover.GetTransform().SetPosition({3, 0, 0});  // across the wall while out of the world
  trigger.SetEnabled(true);
  StepOnce(engine);
  EXPECT_TRUE(log.entered.empty());

  // The previous step saw the sphere at 3 while enabled, so this move has a known start and its
  // sweep crosses the wall once.
  mover.GetTransform().SetPosition({-3, 0, 0});  // back through it, now enabled
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 1u);
}

TEST(PhysicsTrigger, PlacingANewObjectIsNotSweptButMovingItLaterIs) {
  Engine engine;
  GameObject& wall = Place(engine, "wall", {});
  AddBox(wall, {}, {0.5f, 4, 4});
  StepOnce(engine);

  GameObject& piece = Place(engine, "piece", {-3, 0, 0});
  AddSphere(piece, {}, 0.2f, true);
  auto& log = piece.AddComponent<EnterRecorder>();
  // The sweep starts from the pose at the object's first step and not from where it was created;
  // otherwise setting up an object could set off triggers on the way.
  piece.GetTransform().SetPosition({3, 0, 0});  // placed across the wall in the same frame
  StepOnce(engine);
  EXPECT_TRUE(log.entered.empty());

  piece.GetTransform().SetPosition({-3, 0, 0});
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), 1u);
}

TEST(PhysicsTrigger, HandlersMayDestroyAndCreateWhileNotificationsAreDelivered) {
  Engine engine;
  Ref<GameObject> spawned;
  // The blades span -0.5 to -0.3 and 0.3 to 0.5, so both overlap the slot but not each other. The
  // test relies on the first blade being notified before the second blade and the slot.
  GameObject& first = Place(engine, "first", {-0.4f, 0, 0});
  AddBox(first, {}, {0.2f, 1, 1}, true);
  auto& firstLog = first.AddComponent<EnterRecorder>([&](Collider& other) {
    // Without this guard the enter for the fresh object in the second step would destroy that
    // object in turn.
    if (spawned) return;  // only the first enter, the slot's, reacts
    engine.Destroy(other.GetGameObject());
    // Spans x from -0.9 to 0.1, so it overlaps the first blade and stays clear of the second,
    // whose log must remain empty.
    GameObject& fresh = Place(engine, "fresh", {-0.4f, 0.1f, 0});
    AddBox(fresh, {}, {1, 1, 1});
    spawned = &fresh;
  });
  GameObject& second = Place(engine, "second", {0.4f, 0, 0});
  AddBox(second, {}, {0.2f, 1, 1}, true);
  auto& secondLog = second.AddComponent<EnterRecorder>();
  GameObject& slot = Place(engine, "slot", {});
  AddBox(slot, {}, {1, 1, 1});
  int slotEnters = 0;  // the slot's own recorder is gone with it by the time we look
  slot.AddComponent<EnterRecorder>([&](Collider&) { ++slotEnters; });
  Ref<GameObject> slotRef = &slot;

  StepOnce(engine);
  // The first blade's handler destroyed the slot: every later notification about it is gone.
  EXPECT_EQ(firstLog.entered.size(), 1u);
  // The second blade overlapped the slot in the same step, but its notification was still waiting
  // when the slot was destroyed.
  EXPECT_TRUE(secondLog.entered.empty());
  EXPECT_EQ(slotEnters, 0);
  EXPECT_FALSE(slotRef);
  ASSERT_TRUE(spawned);
  // The two blades and the fresh box; the slot's collider has left.
  EXPECT_EQ(engine.Physics().ColliderCount(), 3u);

  StepOnce(engine);  // the collider made by the handler is tested from the next step on
  ASSERT_EQ(firstLog.entered.size(), 2u);
  EXPECT_EQ(&firstLog.entered[1]->GetGameObject(), spawned.Get());
}

TEST(PhysicsTrigger, ADisabledHandlerCollidersLaterNotificationsAreDropped) {
  Engine engine;
  GameObject& blade = Place(engine, "blade", {});
  Collider& bladeCollider = AddBox(blade, {}, {0.2f, 1, 1}, true);
  // The blade overlaps both neighbours and switches itself off on its first enter. That drops the
  // other neighbour's notification and also the second half of the pair being delivered, so
  // neither log gets an entry.
  blade.AddComponent<EnterRecorder>([&](Collider&) { bladeCollider.SetEnabled(false); });
  GameObject& left = Place(engine, "left", {-0.3f, 0, 0});
  AddBox(left, {}, {0.5f, 1, 1});
  auto& leftLog = left.AddComponent<EnterRecorder>();
  GameObject& right = Place(engine, "right", {0.3f, 0, 0});
  AddBox(right, {}, {0.5f, 1, 1});
  auto& rightLog = right.AddComponent<EnterRecorder>();

  StepOnce(engine);
  EXPECT_TRUE(leftLog.entered.empty());
  EXPECT_TRUE(rightLog.entered.empty());
  EXPECT_EQ(engine.Physics().ColliderCount(), 2u);
}

TEST(PhysicsTrigger, DestroyedObjectsLeaveTheWorld) {
  Engine engine;
  GameObject& a = Place(engine, "a", {});
  AddBox(a, {}, {1, 1, 1}, true);
  GameObject& b = Place(engine, "b", {0, 0, 3});
  Collider& far = AddBox(b, {}, {1, 1, 1});
  StepOnce(engine);
  ASSERT_EQ(engine.Physics().ColliderCount(), 2u);

  engine.Destroy(a);
  StepOnce(engine);
  EXPECT_EQ(engine.Physics().ColliderCount(), 1u);
  // The ray passes through the place where the destroyed box stood, from -0.5 to 0.5, before it
  // reaches the far one at 2.5.
  const auto hit = engine.Physics().Raycast(Ray({0, 0, -5}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &far);
}

struct OverlapCase {
  const char* name;
  ColliderGeometry a;
  Pose poseA;
  ColliderGeometry b;
  Pose poseB;
  bool overlaps;
};

// The initialisers follow the field order shape, centre, size, radius; the field the shape does
// not use is left at zero.
ColliderGeometry Box(Vector3 size) {
  return {ColliderShape::Box, {}, size, 0};
}
ColliderGeometry Sphere(float radius) {
  return {ColliderShape::Sphere, {}, {}, radius};
}
Pose At(Vector3 p, Quaternion r = Quaternion::Identity(), Vector3 scale = Vector3::One()) {
  return {p, r, scale};
}

class PhysicsOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(PhysicsOverlap, ATriggerEntersExactlyWhenTheShapesShareAPoint) {
  const OverlapCase& c = GetParam();
  Engine engine;
  // Place sets only position and rotation, so the scale is applied separately, before the first
  // step sees the object.
  auto make = [&](const char* name, const ColliderGeometry& g, const Pose& pose, bool trigger) {
    GameObject& o = Place(engine, name, pose.position, pose.rotation);
    o.GetTransform().SetLocalScale(pose.scale);
    Collider& collider = o.AddComponent<Collider>();
    if (g.shape == ColliderShape::Box)
      collider.SetBox(g.center, g.size);
    else
      collider.SetSphere(g.center, g.radius);
    collider.SetIsTrigger(trigger);
    return &o;
  };
  GameObject* a = make("a", c.a, c.poseA, true);
  auto& log = a->AddComponent<EnterRecorder>();
  make("b", c.b, c.poseB, false);
  // Neither object moves and both are new, so the single step judges the shapes where they stand,
  // with no sweep involved.
  StepOnce(engine);
  EXPECT_EQ(log.entered.size(), c.overlaps ? 1u : 0u);
}

// Turned about z, a unit box reaches 0.7071 along x and y, but its slanted faces stay 0.5 from the
// centre.
const Quaternion kDiamond = Quaternion::AngleAxis(45, Vector3::Forward());
// Turning a stick about its own length sets it on an edge: a 0.2 square section then reaches
// 0.1414 up and down.
const Quaternion kRidgeAlongX = Quaternion::AngleAxis(45, Vector3::Right());
const Quaternion kRidgeAlongY = Quaternion::AngleAxis(45, Vector3::Up());

// Distances are chosen close to the limit. The diamond's face is 0.5 from the centre; the other
// box's corner at (0.35, 0.35) is 0.495 away and inside, the one at (0.4, 0.4) is 0.566 away and
// outside. The ridges meet below 2 * 0.1414 = 0.283, between 0.25 and 0.3. The sphere of radius
// 0.3 is 0.283 or 0.354 from the box's corner. The scaled sphere has radius 1.5, so the pair
// reaches 2.0, past 1.9. Boxes that merely touch count as overlapping.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsOverlap,
    testing::Values(
        OverlapCase{"BoxesApart", Box({1, 1, 1}), At({}), Box({1, 1, 1}), At({1.01f, 0, 0}), false},
        OverlapCase{"BoxesTouching", Box({1, 1, 1}), At({}), Box({1, 1, 1}), At({1, 0, 0}), true},
        // A diamond's edge passes between the corner of a box whose bounds it reaches.
        OverlapCase{"DiamondCornerInside", Box({1, 1, 1}), At({}, kDiamond), Box({1, 1, 1}),
                    At({0.85f, 0.85f, 0}), true},
        OverlapCase{"DiamondCornerOutside", Box({1, 1, 1}), At({}, kDiamond), Box({1, 1, 1}),
                    At({0.9f, 0.9f, 0}), false},
        // Two crossed sticks standing on their edges: only the axis across both (x × y)
        // separates them.
        OverlapCase{"CrossedRidgesApart", Box({4, 0.2f, 0.2f}), At({}, kRidgeAlongX),
                    Box({0.2f, 4, 0.2f}), At({0, 0, 0.3f}, kRidgeAlongY), false},
        OverlapCase{"CrossedRidgesOverlapping", Box({4, 0.2f, 0.2f}), At({}, kRidgeAlongX),
                    Box({0.2f, 4, 0.2f}), At({0, 0, 0.25f}, kRidgeAlongY), true},
        OverlapCase{"SphereNearBoxCorner", Sphere(0.3f), At({0.7f, 0.7f, 0}), Box({1, 1, 1}),
                    At({}), true},
        OverlapCase{"SphereBesideBoxCorner", Sphere(0.3f), At({0.75f, 0.75f, 0}), Box({1, 1, 1}),
                    At({}), false},
        OverlapCase{"SphereAtDiamondTip", Sphere(0.2f), At({0.8f, 0, 0}), Box({1, 1, 1}),
                    At({}, kDiamond), true},
        OverlapCase{"SpheresApart", Sphere(0.5f), At({}), Sphere(0.5f), At({0, 1.01f, 0}), false},
        OverlapCase{"SpheresOverlapping", Sphere(0.5f), At({}), Sphere(0.5f), At({0, 0.99f, 0}),
                    true},
        // A sphere grows with its largest scale component.
        OverlapCase{"ScaledSphere", Sphere(0.5f), At({}, Quaternion::Identity(), {1, 3, 1}),
                    Sphere(0.5f), At({1.9f, 0, 0}), true},
        // A box is scaled in its own frame, then turned: size x 3 along its x, turned onto y.
        OverlapCase{"ScaledTurnedBox", Box({1, 0.2f, 0.2f}),
                    At({}, Quaternion::AngleAxis(90, Vector3::Forward()), {3, 1, 1}), Sphere(0.1f),
                    At({0, 1.55f, 0}), true},
        OverlapCase{"ScaledTurnedBoxMissed", Box({1, 0.2f, 0.2f}),
                    At({}, Quaternion::AngleAxis(90, Vector3::Forward()), {3, 1, 1}), Sphere(0.1f),
                    At({1.55f, 0, 0}), false}),
    [](const testing::TestParamInfo<OverlapCase>& param) { return std::string(param.param.name); });

TEST(PhysicsBounds, FollowTheObjectsScaleRotationAndPosition) {
  Engine engine;
  GameObject& parent = Place(engine, "parent", {10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  GameObject& child = Place(engine, "child", {}, Quaternion::AngleAxis(90, Vector3::Forward()),
                            &parent.GetTransform());
  child.GetTransform().SetLocalScale({1.5f, 1, 1});
  // The centre offset is scaled and turned too: (1, 0, 0) becomes 3 along x, then 3 along y, and
  // the parent adds 10 in x, giving (10, 3, 0). With a half height of 3 the box starts at y = 0.
  Collider& box = AddBox(child, {1, 0, 0}, {2, 1, 1});
  // Local size (2,1,1) scaled by (3,2,2) is (6,2,2); turned 90° about z it lies along y.
  const Bounds b = box.GetBounds();
  EXPECT_NEAR(b.center.x, 10, 1e-5f);
  EXPECT_NEAR(b.center.y, 3, 1e-5f);
  EXPECT_NEAR(b.extents.x, 1, 1e-5f);
  EXPECT_NEAR(b.extents.y, 3, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1, 1e-5f);
  EXPECT_NEAR(b.Size().y, 6, 1e-5f);
  EXPECT_NEAR(b.Min().y, 0, 1e-5f);

  GameObject& ball = Place(engine, "ball", {0, 1, 0});
  ball.GetTransform().SetLocalScale({1, 2, 1});
  // The offset uses the scale of its own axis, 1 + 0.5 * 2 = 2, while the radius uses the largest
  // component, so it is 0.5 * 2 = 1 even along x.
  const Bounds s = AddSphere(ball, {0, 0.5f, 0}, 0.5f).GetBounds();
  EXPECT_NEAR(s.center.y, 2, 1e-5f);
  EXPECT_NEAR(s.extents.x, 1, 1e-5f);
}

TEST(PhysicsTemplate, ColliderFieldsComeFromTemplateData) {
  Engine engine;
  const Prefab prefab = Prefab::FromJson({
      {"name", "slot"},
      {"layer", 4},
      {"components", Json::array({{{"type", "Collider"},
                                   {"shape", "sphere"},
                                   {"center", {0, 1, 0}},
                                   {"radius", 0.25},
                                   {"isTrigger", true}}})},
  });
  GameObject* slot = engine.Instantiate(prefab);
  ASSERT_NE(slot, nullptr);
  Collider* c = slot->GetComponent<Collider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Shape(), ColliderShape::Sphere);
  EXPECT_EQ(c->Center(), (Vector3{0, 1, 0}));
  EXPECT_FLOAT_EQ(c->Radius(), 0.25f);
  EXPECT_TRUE(c->IsTrigger());
  EXPECT_EQ(c->Layer(), 4);
  // The collider is in the world as soon as the object is instantiated, before any step.
  EXPECT_EQ(engine.Physics().ColliderCount(), 1u);

  const Prefab cone = Prefab::FromJson(
      {{"name", "cone"}, {"components", Json::array({{{"type", "Collider"}, {"shape", "cone"}}})}});
  // An unknown shape makes instantiation return null instead of an object with a default collider.
  EXPECT_EQ(engine.Instantiate(cone), nullptr);
}

}  // namespace
}  // namespace makiru
