/*
 * Checks the transform hierarchy: composing poses through parents, changing parents, finding
 * children by path and turning rotations into angles and back. The tests create objects in an
 * engine and keep references to their transforms, setting local values and reading world ones, or
 * the reverse. Positions are compared with a small tolerance, because rotations go through rounded
 * floating-point arithmetic.
 */
#include "platform/Transform.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace makiru {
namespace {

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
  EXPECT_NEAR(child.EulerAngles().z, 90, 1e-3f);
  ExpectNear(parent.InverseTransformPoint(child.Position()), {1, 0, 0});

  // Setting a world position runs the parent's pose backwards: less the parent's 10 in x it is (0,
  // 4, 0), turned back 90° it is (4, 0, 0), and halved it is (2, 0, 0).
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

  // With true the world place is kept, so the local x becomes 1 - 5 = -4.
  item.SetParent(&a, true);
  ExpectNear(item.Position(), {1, 1, 1});
  ExpectNear(item.LocalPosition(), {-4, 1, 1});

  // With false the local values are kept and the world place follows the new parent. Here b stands
  // at the origin, so both are the same.
  item.SetParent(&b, false);
  ExpectNear(item.Position(), {-4, 1, 1});
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(b.ChildCount(), 1u);

  b.SetParent(&item);  // would make a cycle: refused
  EXPECT_EQ(b.Parent(), nullptr);
}

TEST(Transform, FindWalksPathsOfNames) {
  Engine engine;
  Transform& root = engine.CreateGameObject("root").GetTransform();
  Transform& rows = engine.CreateGameObject("Rows", &root).GetTransform();
  Transform& row = engine.CreateGameObject("Row2", &rows).GetTransform();
  // The path starts below the transform that is asked, so root's own name is not in it.
  EXPECT_EQ(root.Find("Rows/Row2"), &row);
  EXPECT_EQ(root.Find("Rows/Missing"), nullptr);
  // Holds for a grandchild too: row's direct parent is rows.
  EXPECT_TRUE(row.IsChildOf(root));
  EXPECT_EQ(row.SiblingIndex(), 0);
}

TEST(Transform, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 270}, {45, 300, 15}, {80, 0, 5}};
  for (const Vector3& e : cases) {
    const Vector3 back = Quaternion::Euler(e).EulerAngles();
    const Quaternion q1 = Quaternion::Euler(e), q2 = Quaternion::Euler(back);
    // Different angles can describe the same rotation, so quaternions are compared instead of
    // angles. The absolute value is needed because q and -q are also the same rotation.
    const float dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

}  // namespace
}  // namespace makiru
