/*
 * Casts rays into a small fixed scene and checks which collider is hit, where, and with what
 * surface normal. The fixture builds the scene anew for each test; a table of cases then covers
 * distance, layer masks and odd origins or directions, and a last test changes the scene between
 * casts. No test steps the engine, so each cast has to work from the objects' current state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace makiru {
namespace {

using namespace physics_test;

// Along the z axis: a sphere on layer 3 (a trigger, created first) behind a box on layer 0,
// with a disabled box on layer 3 between them, and a box turned 45° off to the side.
class PhysicsRaycastScene : public testing::Test {
 protected:
  PhysicsRaycastScene() {
    // Created first and placed last along the ray, so a cast that returned the first match instead
    // of the nearest would report it. Its front surface is at z = 10 - 1 = 9, and the near box's
    // at 5 - 0.5 = 4.5.
    GameObject& far = Place(engine, "far", {0, 0, 10});
    far.SetLayer(3);
    sphere = &AddSphere(far, {}, 1, true);
    GameObject& near = Place(engine, "near", {0, 0, 5});
    box = &AddBox(near, {}, {1, 1, 1});
    GameObject& off = Place(engine, "off", {0, 0, 7.5f});
    off.SetLayer(3);
    AddBox(off, {}, {1, 1, 1}).SetEnabled(false);
    GameObject& turned =
        Place(engine, "turned", {3, 0, 5}, Quaternion::AngleAxis(45, Vector3::Up()));
    diamond = &AddBox(turned, {}, {1, 1, 1});
  }

  Engine engine;
  Collider* sphere;
  Collider* box;
  Collider* diamond;
};

struct RayCase {
  const char* name;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  int layerMask;
  const char* expected;  // the name of the hit object, or nullptr for a miss
  float distance;
  Vector3 normal;
};

// The scene fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PhysicsRaycast : public PhysicsRaycastScene, public testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycast, FindsTheNearestColliderOnTheMaskedLayersWithinReach) {
  const RayCase& c = GetParam();
  const auto hit = engine.Physics().Raycast(Ray(c.origin, c.direction), c.maxDistance, c.layerMask);
  if (!c.expected) {
    // The streamed text is evaluated only if the expectation fails, so the hit is not dereferenced
    // on a miss.
    EXPECT_FALSE(hit) << "hit " << hit->collider->GetGameObject().Name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetGameObject().Name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  const Vector3 point = Ray(c.origin, c.direction).GetPoint(c.distance);
  EXPECT_NEAR(hit->point.x, point.x, 1e-4f);
  EXPECT_NEAR(hit->point.z, point.z, 1e-4f);
  EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
  EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
  EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f);
}

constexpr float kFar = 1000;
// Half the diagonal of a unit square, which puts the turned box's front edge at z = 5 - 0.7071,
// and also each component of a unit normal at 45°.
constexpr float kDiagonal = 0.70710678f;

// A reach of 4.5 just touches the near box and 4.4 misses it. FromTheOtherSide has a direction of
// length 3, yet its distance is in world units: from z = 20 to the sphere's back at 11 is 9. On
// the turned box, 0.2 to the right of the edge the face lies 0.2 further back, about 4.493.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycast,
    testing::Values(
        RayCase{"NearestWins", {0, 0, 0}, {0, 0, 1}, kFar, kAllLayers, "near", 4.5f, {0, 0, -1}},
        RayCase{"MaskSkipsTheNearOne", {0, 0, 0}, {0, 0, 1}, kFar, 1 << 3, "far", 9, {0, 0, -1}},
        RayCase{"MaskOfAnEmptyLayer", {0, 0, 0}, {0, 0, 1}, kFar, 1 << 5, nullptr, 0, {}},
        RayCase{"ShortOfTheNearOne", {0, 0, 0}, {0, 0, 1}, 4.4f, kAllLayers, nullptr, 0, {}},
        RayCase{"ReachIncludesTheSurface",
                {0, 0, 0},
                {0, 0, 1},
                4.5f,
                kAllLayers,
                "near",
                4.5f,
                {0, 0, -1}},
        RayCase{"FromTheOtherSide", {0, 0, 20}, {0, 0, -3}, kFar, kAllLayers, "far", 9, {0, 0, 1}},
        RayCase{"StartingInsideSeesOnlyWhatIsAhead",
                {0, 0, 5},
                {0, 0, 1},
                kFar,
                kAllLayers,
                "far",
                4,
                {0, 0, -1}},
        RayCase{"Beside", {2, 0, 0}, {0, 0, 1}, kFar, kAllLayers, nullptr, 0, {}},
        // Just right of the turned box's front edge: onto the face that looks right and back.
        RayCase{"TurnedBoxFace",
                {3.2f, 0, 0},
                {0, 0, 1},
                kFar,
                kAllLayers,
                "turned",
                5 - kDiagonal + 0.2f,
                {kDiagonal, 0, -kDiagonal}},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, kFar, kAllLayers, nullptr, 0, {}}),
    [](const testing::TestParamInfo<RayCase>& param) { return std::string(param.param.name); });

TEST_F(PhysicsRaycastScene, SeesCollidersWhereTheyAreNowAndNotWhenSwitchedOff) {
  // Cast straight after the move, with no step between: the box's front is now at 2 - 0.5 = 1.5.
  box->GetGameObject().GetTransform().SetPosition({0, 0, 2});
  auto hit = engine.Physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), box);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);

  hit->collider->SetEnabled(false);  // as a tap does to the ingredient it collects
  hit = engine.Physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), sphere);

  // This time the object is switched off and not its collider. With both boxes on the axis
  // disabled too, nothing is left for the ray to hit.
  sphere->GetGameObject().SetActive(false);
  EXPECT_FALSE(engine.Physics().Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

}  // namespace
}  // namespace makiru
