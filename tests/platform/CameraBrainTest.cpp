/*
 * Drives a CameraBrain frame by frame and compares the main camera with the virtual camera that
 * should be live. Priority picks the live camera, and among equals the latest enabled one wins.
 * The first live camera is cut to, while later switches blend from the camera's current view over
 * the default blend. The brain does its work while the engine steps, so the tests change
 * something, step and then check. CameraBlendScene builds on the plain scene and starts each test
 * at the beginning of a blend.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace makiru {
namespace {

constexpr double kFrame = 0.1;

// A main camera with a brain, and virtual cameras to hand it.
class CameraBrainScene : public testing::Test {
 protected:
  // The camera starts at z -50, a place no virtual camera here uses, so a move by the brain is
  // visible.
  CameraBrainScene() {
    GameObject& object = engine.CreateGameObject("Main Camera");
    object.GetTransform().SetPosition({0, 0, -50});
    camera = &object.AddComponent<Camera>();
    camera->SetMain(true);
    brain = &object.AddComponent<CameraBrain>();
  }

  // Each camera joins on creation, so of two with equal priority the one made later wins until the
  // other is enabled again.
  VirtualCamera& Virtual(const char* name, Vector3 position, int priority = 10,
                         float fieldOfView = 60, Quaternion rotation = Quaternion::Identity()) {
    GameObject& object = engine.CreateGameObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(rotation);
    VirtualCamera& v = object.AddComponent<VirtualCamera>();
    v.SetPriority(priority);
    v.SetFieldOfView(fieldOfView);
    return v;
  }

  Vector3 Position() const { return camera->GetTransform().Position(); }

  Engine engine;
  Camera* camera;
  CameraBrain* brain;
};

TEST_F(CameraBrainScene, WithoutVirtualCamerasTheMainCameraStaysWhereItIs) {
  engine.Advance(1, kFrame);
  EXPECT_EQ(Position(), (Vector3{0, 0, -50}));
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraBrainScene, TheFirstLiveCameraIsCutToAndThenFollowed) {
  // The brain still has its 2 s default blend here, yet the first camera is taken at once, field
  // of view included.
  VirtualCamera& board = Virtual("board", {1, 2, 3}, 10, 45);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &board);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(Position(), (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 45);

  board.GetTransform().SetPosition({4, 5, 6});
  engine.Step(kFrame);
  EXPECT_EQ(Position(), (Vector3{4, 5, 6}));

  board.SetEnabled(false);  // nothing live: the view stays put
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(Position(), (Vector3{4, 5, 6}));
}

TEST_F(CameraBrainScene, TheHighestPriorityIsLiveAndTiesGoToTheMostRecentlyEnabled) {
  brain->SetDefaultBlend(CameraBlend::Cut());
  VirtualCamera& low = Virtual("low", {1, 0, 0}, 5);
  VirtualCamera& first = Virtual("first", {2, 0, 0}, 10);
  VirtualCamera& second = Virtual("second", {3, 0, 0}, 10);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &second);
  EXPECT_EQ(Position(), (Vector3{3, 0, 0}));

  first.SetEnabled(false);
  first.SetEnabled(true);  // enabled again: now the most recent of the tie
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &first);

  low.SetPriority(11);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &low);

  // An inactive object takes its camera out just as disabling the component does, so with first
  // disabled as well only second is left.
  low.GetGameObject().SetActive(false);
  first.SetEnabled(false);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &second);
  EXPECT_EQ(Position(), (Vector3{3, 0, 0}));

  engine.Destroy(second.GetGameObject());
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

// The default blend: 2 s, easing in and out, on scaled time.
class CameraBlendScene : public CameraBrainScene {
 protected:
  // The members are initialised after the base class, so engine and brain exist when Virtual runs.
  // The target has priority 20 against 10 and would be cut to at once, so it is disabled during
  // the first step.
  CameraBlendScene()
      : from(Virtual("cut", {0, 0, 0}, 10, 60)),
        to(Virtual("eat", {10, 0, 0}, 20, 40, Quaternion::AngleAxis(90, Vector3::Up()))) {
    to.SetEnabled(false);
    engine.Step(kFrame);  // cut to the first camera
    to.SetEnabled(true);
    engine.Step(kFrame);  // the switch: the blend starts here
  }

  VirtualCamera& from;
  VirtualCamera& to;
};

TEST_F(CameraBlendScene, HalfwayThroughTheBlendTheCameraIsHalfwayThere) {
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), &to);
  EXPECT_NEAR(Position().x, 0, 1e-5f);

  engine.Advance(0.5, kFrame);  // a quarter: the ease is still slow
  // With t = 0.25 the ease gives 3*t*t - 2*t*t*t = 0.1875 - 0.03125 = 0.15625, so x is 1.5625 on
  // the way to 10.
  EXPECT_NEAR(Position().x, 10 * 0.15625f, 1e-3f);

  engine.Advance(0.5, kFrame);
  EXPECT_TRUE(brain->IsBlending());
  // At t = 0.5 the ease gives exactly one half: the field of view between 60 and 40 is 50, and the
  // turn from 0 to 90 degrees is 45.
  EXPECT_NEAR(Position().x, 5, 1e-3f);
  EXPECT_NEAR(camera->FieldOfView(), 50, 1e-3f);
  EXPECT_NEAR(camera->GetTransform().EulerAngles().y, 45, 1e-2f);
}

TEST_F(CameraBlendScene, AtTheEndTheCameraIsOnTheNewOneAndFollowsIt) {
  engine.Advance(2, kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(Position().x, 10, 1e-4f);
  EXPECT_NEAR(camera->FieldOfView(), 40, 1e-4f);
  EXPECT_NEAR(camera->GetTransform().EulerAngles().y, 90, 1e-2f);

  to.GetTransform().SetPosition({10, 3, 0});
  engine.Step(kFrame);
  EXPECT_NEAR(Position().y, 3, 1e-5f);
}

TEST_F(CameraBlendScene, ASwitchMidwayBlendsOnFromWhereTheCameraIs) {
  engine.Advance(1, kFrame);
  ASSERT_NEAR(Position().x, 5, 1e-3f);
  to.SetEnabled(false);  // back to the first camera, from halfway
  engine.Step(kFrame);
  EXPECT_TRUE(brain->IsBlending());
  // The new blend starts from x = 5, not from the old target at 10. One second later it is halfway
  // to 0, at 2.5, and after two it has arrived.
  EXPECT_NEAR(Position().x, 5, 1e-3f);
  engine.Advance(1, kFrame);
  EXPECT_NEAR(Position().x, 2.5f, 1e-3f);
  engine.Advance(1, kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(Position().x, 0, 1e-4f);
}

TEST_F(CameraBlendScene, AScaledBlendWaitsWhileTimeIsFrozenAndARealTimeOneDoesNot) {
  engine.Time().SetTimeScale(0);
  engine.Advance(1, kFrame);
  EXPECT_NEAR(Position().x, 0, 1e-5f);

  brain->SetClock(BlendClock::RealTime);
  engine.Advance(1, kFrame);
  // The second spent frozen is not made up: one real second of two gives 5, where two would give
  // 10.
  EXPECT_NEAR(Position().x, 5, 1e-3f);
}

TEST_F(CameraBrainScene, ACutBlendJumpsAndTemplateDataConfiguresTheBrain) {
  const Prefab prefab = Prefab::FromJson({
      {"name", "rig"},
      {"components",
       Json::array({{{"type", "CameraBrain"},
                     {"defaultBlend", {{"style", "linear"}, {"time", 0.5}}},
                     {"ignoreTimeScale", true}},
                    {{"type", "VirtualCamera"}, {"priority", 3}, {"fieldOfView", 30}}})},
  });
  GameObject* rig = engine.Instantiate(prefab);
  ASSERT_NE(rig, nullptr);
  const CameraBrain* configured = rig->GetComponent<CameraBrain>();
  ASSERT_NE(configured, nullptr);
  EXPECT_EQ(configured->DefaultBlend().style, CameraBlendStyle::Linear);
  EXPECT_FLOAT_EQ(configured->DefaultBlend().time, 0.5f);
  EXPECT_EQ(configured->Clock(), BlendClock::RealTime);
  const VirtualCamera* v = rig->GetComponent<VirtualCamera>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Priority(), 3);
  EXPECT_FLOAT_EQ(v->FieldOfView(), 30);
  // The rig brings a second brain and virtual camera; both must be gone before the checks on the
  // fixture's own camera.
  engine.Destroy(*rig);
  engine.Step(kFrame);

  brain->SetDefaultBlend(CameraBlend::Cut());
  Virtual("a", {1, 0, 0});
  engine.Step(kFrame);
  Virtual("b", {2, 0, 0}, 50);
  engine.Step(kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(Position(), (Vector3{2, 0, 0}));

  const Prefab bad = Prefab::FromJson(
      {{"name", "bad"},
       {"components",
        Json::array({{{"type", "CameraBrain"}, {"defaultBlend", {{"style", "wobble"}}}}})}});
  // An unknown blend style fails the whole instantiation instead of falling back to a default.
  EXPECT_EQ(engine.Instantiate(bad), nullptr);
}

}  // namespace
}  // namespace makiru
