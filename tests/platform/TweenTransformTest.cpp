/*
 * Checks the tweens that move, turn and scale a Transform against positions and angles worked out
 * by hand. The fixture puts the object under a parent, so local and world space can be told apart
 * once the parent is moved. A test sets a starting pose, creates the tween, advances the engine
 * with Run and looks at the pose part of the way and at the end. Linear ease makes the share of
 * the way equal to the share of the time. Update callbacks record extremes that fall between the
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TweenTestSupport.h"
#include "platform/tween/TransformTweens.h"

namespace makiru::tween_test {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rotation about z, in (-180, 180].
float ZAngle(Quaternion q) {
  // Turns the x axis and reads its direction in the xy plane. This is the full angle only while
  // the rotation is about z alone, and whole turns are lost: 270 degrees reads as -90.
  const Vector3 right = q * Vector3::Right();
  return std::atan2(right.y, right.x) * kRad2Deg;
}

class TransformTweenTest : public TweenTest {
 protected:
  // Declaration order matters: `object` is created under `parent`, and `transform` is taken from
  // `object`.
  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& object = engine.CreateGameObject("object", &parent.GetTransform());
  Transform& transform = object.GetTransform();
};

TEST_F(TransformTweenTest, MovesInLocalOrWorldSpace) {
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  // Move takes a world position. The object starts at the parent's (10, 0, 0), so halfway it is at
  // (11, 2, 0), which is (1, 2, 0) in the parent's space.
  Tweens::Move(transform, {12, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  ExpectNear(transform.Position(), {11, 2, 0});
  ExpectNear(transform.LocalPosition(), {1, 2, 0});
  Run(0.5);
  // The two tweens drive different axes of one position and must leave each other's axis alone.
  // After a quarter of the time x has gone from 2 to 1 and y from 4 to 3.
  Tweens::LocalMoveX(transform, -2, 1.0f).SetEase(Ease::Linear).SetSnapping();
  Tweens::MoveY(transform, 0, 1.0f).SetEase(Ease::Linear);
  Run(0.25);
  ExpectNear(transform.LocalPosition(), {1, 3, 0});  // x snapped from 1.25 to 1
}

TEST_F(TransformTweenTest, FastRotationTakesTheShortWayRound) {
  transform.SetLocalEulerAngles({0, 0, 350});
  // From 350 to 10 the short way is 20 degrees through 360, so halfway the angle is 0. The long
  // way back would pass 180 there.
  Tweens::LocalRotate(transform, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), 0, 1e-3f);
}

TEST_F(TransformTweenTest, BeyondThreeSixtyTurnsAsFarAsTold) {
  // The default mode would see 720 as no turn at all, while this one makes both turns: 0.375 of
  // them is 270 degrees and 0.875 is 630, and both read as -90.
  Tweens::LocalRotate(transform, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear);
  Run(0.375);  // 270°
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), -90, 1e-3f);
  Run(0.5);  // 630°
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), -90, 1e-3f);
}

TEST_F(TransformTweenTest, AnEndlessSpinAboutItsOwnAxis) {
  transform.SetLocalEulerAngles({90, 0, 0});  // tipped over: its own z is no longer the world's
  Tweens::LocalRotate(transform, {0, 0, 360}, 2.0f, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  // Taken before the first frame. A turn about the object's own z leaves this direction fixed, so
  // its dot product with the current one must stay 1.
  const Vector3 axis = transform.LocalRotation() * Vector3::Forward();
  for (double seconds : {0.5, 7.5}) {
    Run(seconds);
    EXPECT_NEAR(Vector3::Dot(transform.LocalRotation() * Vector3::Forward(), axis), 1, 1e-4f)
        << "the turn keeps the object's own z axis";
  }
  // 8 s of 2 s turns: back where it began.
  ExpectNear(transform.LocalRotation() * Vector3::Up(),
             Quaternion::Euler({90, 0, 0}) * Vector3::Up());
}

TEST_F(TransformTweenTest, WorldAxisAddTurnsAboutTheAxesOfTheParentSpace) {
  transform.SetLocalEulerAngles({90, 0, 0});
  Tweens::LocalRotate(transform, {0, 0, 90}, 1.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear);
  Run(1);
  // The added turn stands on the left, so it is applied after the tilt and about the parent's z.
  // On the right it would turn about the object's own, tipped z.
  const Quaternion expected =
      Quaternion::AngleAxis(90, Vector3::Forward()) * Quaternion::Euler({90, 0, 0});
  // One axis would leave a turn about itself unnoticed; two together settle the rotation.
  ExpectNear(transform.LocalRotation() * Vector3::Up(), expected * Vector3::Up());
  ExpectNear(transform.LocalRotation() * Vector3::Right(), expected * Vector3::Right());
}

TEST_F(TransformTweenTest, ARotationFromAStartValue) {
  // A shake: from +5° to -5° about z, three times.
  Tweens::LocalRotate(transform, {0, 0, -5}, 0.1f)
      .From(Vector3{0, 0, 5})
      .SetEase(Ease::Linear)
      .SetLoops(3)
      .OnComplete([this] { transform.SetLocalRotation(Quaternion::Identity()); });
  // From puts the start value on the transform at once, before any frame has run.
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), 5, 1e-3f);
  // Frames of 0.025 s are needed here, as the default 0.125 s is longer than a whole 0.1 s loop.
  Run(0.05, 0.025);
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), 0, 1e-3f);
  Run(0.25, 0.025);
  // Exact equality is right here, because the completion callback sets the identity itself.
  EXPECT_EQ(transform.LocalRotation(), Quaternion::Identity());
}

TEST_F(TransformTweenTest, AJumpArcsOverTheStraightWay) {
  transform.SetLocalPosition({0, 1, 0});
  float highest = 0;
  Tweens::LocalJump(transform, {4, 1, 0}, 1.4f, 1, 2.0f).SetEase(Ease::Linear).OnUpdate([&] {
    highest = std::max(highest, transform.LocalPosition().y);
  });
  Run(1);
  // Halfway the arc is at its top, the full 1.4 above the straight way at y = 1.
  ExpectNear(transform.LocalPosition(), {2, 2.4f, 0});
  Run(0.5);
  // The arc is a parabola, 4 * t * (1 - t) of the height: at t = 0.75 that is 0.75 of 1.4.
  ExpectNear(transform.LocalPosition(), {3, 1 + 1.4f * 0.75f, 0});
  Run(0.5);
  ExpectNear(transform.LocalPosition(), {4, 1, 0});
  EXPECT_NEAR(highest, 2.4f, 1e-4f);
}

TEST_F(TransformTweenTest, SeveralJumpsShareTheWay) {
  // Three jumps over 6 units in 3 s cover 2 units and take 1 s each. At 1.5 s the second one is at
  // its top, at x = 3.
  Tweens::LocalJump(transform, {6, 0, 0}, 1, 3, 3.0f).SetEase(Ease::Linear);
  Run(1);
  ExpectNear(transform.LocalPosition(), {2, 0, 0});  // landed after the first of three
  Run(0.5);
  ExpectNear(transform.LocalPosition(), {3, 1, 0});
}

TEST_F(TransformTweenTest, ALinearPathRunsAtConstantSpeed) {
  // With the parent moved along z, a path wrongly read in local space would end up at z = 5.
  parent.GetTransform().SetLocalPosition({0, 0, 5});
  transform.SetPosition({0, 0, 0});
  // Legs of 3 and 1: the corner comes at three quarters of the time.
  Tweens::Path(transform, {{3, 0, 0}, {3, 1, 0}}, 2.0f).SetEase(Ease::Linear);
  // The legs add up to 4 units in 2 s, so the object moves 2 units a second and has gone 1 unit by
  // now.
  Run(0.5);
  ExpectNear(transform.Position(), {1, 0, 0});
  Run(1);
  ExpectNear(transform.Position(), {3, 0, 0});
  Run(0.5);
  ExpectNear(transform.Position(), {3, 1, 0});
}

TEST_F(TransformTweenTest, ACurvedPathPassesThroughItsWaypoints) {
  std::vector<Vector3> seen;
  Tweens::LocalPath(transform, {{1, 1, 0}, {2, 0, 0}}, 1.0f, PathType::CatmullRom, 20)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { seen.push_back(transform.LocalPosition()); });
  Run(1, 1.0 / 64);
  // Starts above the bound tested below, so the test fails if no position was recorded.
  float closest = 1;
  float highest = 0;
  for (Vector3 p : seen) {
    closest = std::min(closest, Vector3::Distance(p, {1, 1, 0}));
    highest = std::max(highest, p.y);
  }
  // The way is about 3 units long and is seen on 64 frames, so samples lie about 0.05 apart and
  // the nearest should be about half of that from the waypoint.
  EXPECT_LT(closest, 0.05f);
  EXPECT_NEAR(highest, 1, 0.02f) << "the curve is smooth over the middle point";
  ExpectNear(transform.LocalPosition(), {2, 0, 0});
}

TEST_F(TransformTweenTest, ScaleWithAFlashThereAndBackEndsWhereItStarted) {
  transform.SetLocalScale({2, 2, 2});
  Tweens::Scale(transform, 2.4f, 0.3f).SetEase(Ease::Flash).SetLoops(2, LoopType::Yoyo);
  // Six frames of 0.05 s bring the tween to the end of its first loop; the next six play it
  // backwards to the starting scale.
  Run(0.3, 0.05);
  EXPECT_GT(transform.LocalScale().x, 2);
  Run(0.3, 0.05);
  ExpectNear(transform.LocalScale(), {2, 2, 2});
}

TEST_F(TransformTweenTest, APunchSwingsAndComesToRest) {
  transform.SetLocalPosition({1, 1, 1});
  float farthest = 0;
  Tweens::PunchPosition(transform, {0, 1, 0}, 1.0f, 4, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    farthest = std::max(farthest, transform.LocalPosition().y - 1);
  });
  Run(1, 1.0 / 64);
  EXPECT_GT(farthest, 0.6f);
  ExpectNear(transform.LocalPosition(), {1, 1, 1});
}

TEST_F(TransformTweenTest, ARotationPunchSwingsOnTopOfTheRotationItStartedFrom) {
  transform.SetLocalRotation(Quaternion::Euler({0, 0, 40}));
  float farthest = 0;
  float farthestBack = 0;
  Tweens::PunchRotation(transform, {0, 0, 30}, 1.0f, 4, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    // Measured from the 40 degrees it started at. A 30 degree punch around 40 stays far from 180,
    // so ZAngle cannot wrap here.
    const float swing = ZAngle(transform.LocalRotation()) - 40;
    farthest = std::max(farthest, swing);
    farthestBack = std::min(farthestBack, swing);
  });
  Run(1, 1.0 / 64);
  EXPECT_GT(farthest, 20);
  EXPECT_LT(farthestBack, -5) << "it swings back past the start, by half as much";
  EXPECT_GT(farthestBack, -15);
  EXPECT_NEAR(ZAngle(transform.LocalRotation()), 40, 1e-3f);
}

TEST_F(TransformTweenTest, KillingTheTransformKillsItsTweens) {
  Tweens::LocalMove(transform, {1, 1, 1}, 1.0f);
  Tweens::Scale(transform, 3, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(&transform));
  // Both tweens have the transform as their target without SetTarget having been called. Passing
  // true completes them first, so the end values are reached although no frame has run.
  EXPECT_EQ(Tweens::Kill(&transform, true), 2);
  ExpectNear(transform.LocalPosition(), {1, 1, 1});
  ExpectNear(transform.LocalScale(), {3, 3, 3});
}

}  // namespace
}  // namespace makiru::tween_test
