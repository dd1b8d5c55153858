/*
 * Moves an object one frame at a time and checks which points its Trail keeps. FrameAt places the
 * blade before it steps the engine by 0.1 s, so a point recorded in a frame holds that frame's
 * position. The fixture's trail time of 0.35 s falls between whole frames: a point is kept at an
 * age of 0.3 s and gone at 0.4 s.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/fx/Trail.h"

namespace makiru {
namespace {

class FxTrail : public ::testing::Test {
 protected:
  FxTrail() : trail(blade.AddComponent<Trail>()) { trail.SetTime(0.35f); }

  // One frame of 0.1 s with the blade at x.
  void FrameAt(float x) {
    blade.GetTransform().SetPosition({x, 0, 0});
    engine.Step(0.1);
  }

  // The engine must stay declared first: members are initialised in this order, and blade and
  // trail refer to objects made through it.
  Engine engine;
  GameObject& blade = engine.CreateGameObject("Blade");
  Trail& trail;
};

TEST_F(FxTrail, RecordsTheWorldPositionEachFrameWhileEmitting) {
  GameObject& tip = engine.CreateGameObject("Tip", &blade.GetTransform());
  tip.GetTransform().SetLocalPosition({0, 2, 0});
  auto& tipTrail = tip.AddComponent<Trail>();
  FrameAt(1);
  FrameAt(2);
  FrameAt(3);
  ASSERT_EQ(trail.Points().size(), 3u);
  EXPECT_EQ(trail.Points().front().position, (Vector3{1, 0, 0}));
  EXPECT_EQ(trail.Points().back().position, (Vector3{3, 0, 0}));
  EXPECT_NEAR(trail.Points().back().time, 0.3, 1e-9);
  EXPECT_EQ(tipTrail.Points().back().position, (Vector3{3, 2, 0})) << "world, not local";
}

TEST_F(FxTrail, PointsExpireAfterTimeAndNoneAreAddedWhileNotEmitting) {
  FrameAt(1);
  FrameAt(2);
  trail.SetEmitting(false);
  FrameAt(3);
  FrameAt(4);
  // At 0.4 s the points made at 0.1 s and 0.2 s are 0.3 s and 0.2 s old, so both are still within
  // the trail's time.
  ASSERT_EQ(trail.Points().size(), 2u) << "the points from before keep ageing";
  EXPECT_EQ(trail.Points().back().position, (Vector3{2, 0, 0}));
  FrameAt(5);
  ASSERT_EQ(trail.Points().size(), 1u) << "the first point is 0.4 s old";
  FrameAt(6);
  EXPECT_TRUE(trail.Points().empty());

  trail.SetEmitting(true);
  FrameAt(7);
  EXPECT_EQ(trail.Points().size(), 1u);
}

TEST_F(FxTrail, ARestingObjectAddsNoPoints) {
  trail.SetMinVertexDistance(0.5f);
  FrameAt(1);
  FrameAt(1);
  FrameAt(1.4f);
  FrameAt(2);
  // The second frame moves 0 and the third 0.4, both under the 0.5 minimum; x = 2 is far enough.
  // The point at x = 1 is 0.3 s old by now, so age has not removed it.
  ASSERT_EQ(trail.Points().size(), 2u);
  EXPECT_EQ(trail.Points().back().position, (Vector3{2, 0, 0}));
}

TEST_F(FxTrail, ClearingAndDisablingDropThePoints) {
  FrameAt(1);
  FrameAt(2);
  trail.Clear();
  EXPECT_TRUE(trail.Points().empty());
  FrameAt(3);
  blade.SetActive(false);
  // The points go with the deactivation itself, before another frame runs.
  EXPECT_TRUE(trail.Points().empty());
  blade.SetActive(true);
  FrameAt(50);
  ASSERT_EQ(trail.Points().size(), 1u) << "no line from where it was before";
}

}  // namespace
}  // namespace makiru
