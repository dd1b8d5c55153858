/*
 * Checks Transform on objects of a real Engine: how world position, rotation and scale are
 * composed through parents, what a change of parent keeps, how children are found by name, and
 * that Euler angles survive a trip through a quaternion. Poses worked out by hand are compared
 * within a tolerance through ExpectNear. The test of kept world values instead compares exactly
 * with three Fresh helpers, which build the same values from the local ones. Tests that need
 * objects create their own engine, so no scene passes from one test to the next.
 */
#include "platform/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace makiru {
namespace {

// The tolerance is absolute and applies to each axis separately. The checks are non-fatal, so one
// call can report all three axes.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Transform, WorldPoseComposesThroughParents) {
  Engine engine;
  Transform& parent = engine.CreateGameObject("parent").GetTransform();
  Transform& child = engine.CreateGameObject("child", &parent).GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({1, 0, 0});

  // Scaled by 2, turned 90° about z: local +x becomes world +y.
  ExpectNear(child.Position(), {10, 2, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});
  // Angles are in degrees, hence the wider tolerance than for positions.
  EXPECT_NEAR(child.EulerAngles().z, 90, 1e-3f);
  ExpectNear(parent.InverseTransformPoint(child.Position()), {1, 0, 0});

  // Worked backwards: (10,4,0) less the parent's position is (0,4,0), turning back 90° gives
  // (4,0,0), and undoing the scale of 2 gives (2,0,0).
  child.SetPosition({10, 4, 0});
  ExpectNear(child.LocalPosition(), {2, 0, 0});
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPlacement) {
  Engine engine;
  Transform& a = engine.CreateGameObject("a").GetTransform();
  Transform& b = engine.CreateGameObject("b").GetTransform();
  Transform& item = engine.CreateGameObject("item").GetTransform();
  a.SetLocalPosition({5, 0, 0});
  item.SetLocalPosition({1, 1, 1});

  // Keeping the world place under a parent at x = 5 means the local x must become 1 - 5 = -4.
  item.SetParent(&a, true);
  ExpectNear(item.Position(), {1, 1, 1});
  ExpectNear(item.LocalPosition(), {-4, 1, 1});

  // Here the local (-4,1,1) is kept instead. As b sits unturned at the origin, the world position
  // takes the same numbers.
  item.SetParent(&b, false);
  ExpectNear(item.Position(), {-4, 1, 1});
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(b.ChildCount(), 1u);

  b.SetParent(&item);  // would make a cycle: refused
  EXPECT_EQ(b.Parent(), nullptr);
}

// The world values as composed afresh from the local ones, the way the transform composes
// them, so that a kept value must equal them exactly.
Vector3 FreshPosition(const Transform& t) {
  return t.Parent() ? t.Parent()->TransformPoint(t.LocalPosition()) : t.LocalPosition();
}
// The parent's rotation stands on the left; quaternion products do not commute, so swapping the
// factors would give another rotation.
Quaternion FreshRotation(const Transform& t) {
  return t.Parent() ? FreshRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
// Scales multiply axis by axis and ignore rotation: (2,3,1) above (0.5,0.5,0.5) gives (1,1.5,0.5)
// for a leaf of scale 1.
Vector3 FreshScale(const Transform& t) {
  return t.Parent() ? Vector3::Scale(FreshScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

TEST(Transform, KeptWorldValuesFollowEveryChangeOfTheTransformOrAnyAboveIt) {
  Engine engine;
  Transform& root = engine.CreateGameObject("root").GetTransform();
  Transform& other = engine.CreateGameObject("other").GetTransform();
  Transform& mid = engine.CreateGameObject("mid", &root).GetTransform();
  Transform& leaf = engine.CreateGameObject("leaf", &mid).GetTransform();
  other.SetLocalPosition({-3, 1, 2});
  other.SetLocalEulerAngles({0, 90, 0});
  leaf.SetLocalPosition({1, 2, 3});
  // The steps run in this order on one scene and build on each other, so moving or removing one
  // changes what the later ones test.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"root moves",
       [&] {
         root.SetLocalPosition({4, 0, 0});
       }},
      {"root turns",
       [&] {
         root.SetLocalEulerAngles({0, 0, 30});
       }},
      {"root grows",
       [&] {
         root.SetLocalScale({2, 3, 1});
       }},
      {"mid moves",
       [&] {
         mid.SetLocalPosition({0, 5, 0});
       }},
      {"mid turns",
       [&] {
         mid.SetLocalRotation(Quaternion::Euler({10, 20, 0}));
       }},
      {"mid shrinks",
       [&] {
         mid.SetLocalScale({0.5f, 0.5f, 0.5f});
       }},
      {"leaf moves in world terms",
       [&] {
         leaf.SetPosition({7, 7, 7});
       }},
      {"leaf turns in world terms",
       [&] {
         leaf.SetRotation(Quaternion::Euler({0, 45, 0}));
       }},
      {"mid goes under another parent, keeping its place", [&] { mid.SetParent(&other); }},
      {"the new parent moves",
       [&] {
         other.SetLocalPosition({0, -2, 0});
       }},
      {"the old parent moves",
       [&] {
         // At this step mid hangs under other, so the move must not reach it. It counts again in
         // the next step, when mid returns to root with its local pose.
         root.SetLocalPosition({9, 9, 9});
       }},
      {"mid goes back, keeping its local pose", [&] { mid.SetParent(&root, false); }},
      {"mid leaves every parent", [&] { mid.SetParent(nullptr); }},
      {"nothing changes", [] {}},
  };
  for (const auto& [name, change] : changes) {
    // Read first, so that the values are kept, then change and read again.
    static_cast<void>(leaf.Position());
    static_cast<void>(leaf.Rotation());
    static_cast<void>(leaf.LossyScale());
    static_cast<void>(mid.Position());
    change();
    for (const Transform* t : {&mid, &leaf}) {
      // All steps share the same checks, so the trace names the step and the object that failed.
      SCOPED_TRACE(std::string(name) + ", " + t->GetGameObject().Name());
      EXPECT_EQ(t->Position(), FreshPosition(*t));
      EXPECT_EQ(t->Rotation(), FreshRotation(*t));
      EXPECT_EQ(t->LossyScale(), FreshScale(*t));
    }
  }
}

// A path starts below the transform searched, so root's own name is not part of it. If any part is
// missing the result is null, not the deepest match. IsChildOf also accepts a grandparent.
TEST(Transform, FindWalksPathsOfNames) {
  Engine engine;
  Transform& root = engine.CreateGameObject("root").GetTransform();
  Transform& rows = engine.CreateGameObject("Rows", &root).GetTransform();
  Transform& row = engine.CreateGameObject("Row2", &rows).GetTransform();
  EXPECT_EQ(root.Find("Rows/Row2"), &row);
  EXPECT_EQ(root.Find("Rows/Missing"), nullptr);
  EXPECT_TRUE(row.IsChildOf(root));
  EXPECT_EQ(row.SiblingIndex(), 0);
}

TEST(Transform, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 270}, {45, 300, 15}, {80, 0, 5}};
  for (const Vector3& e : cases) {
    const Vector3 back = Quaternion::Euler(e).EulerAngles();
    const Quaternion q1 = Quaternion::Euler(e), q2 = Quaternion::Euler(back);
    // Different angle triples can describe one rotation, so the rotations are compared and not the
    // angles. A quaternion and its negative are the same rotation too, hence the absolute value: 1
    // means equal.
    const float dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

}  // namespace
}  // namespace makiru
