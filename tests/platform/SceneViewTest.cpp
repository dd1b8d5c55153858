/*
 * Checks how world points become pixels and depths, first for views built by hand and then against
 * the camera's own projection. Pixel y counts downwards from the top while the camera's screen y
 * counts upwards, so the comparison of the two has to flip one. The picture is twice as high as
 * wide, which exposes a mix-up of the two sides.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SceneView.h"

namespace makiru {
namespace {

constexpr int kW = 1000, kH = 2000;

TEST(SceneView, TheTargetLooksAtTheMiddleOfThePicture) {
  const SceneView view = SceneView::Looking({0, 10, -10}, {0, 0, 0}, kW, kH);
  const auto p = view.Project({0, 0, 0});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->pixel.x, kW / 2, 0.01);
  EXPECT_NEAR(p->pixel.y, kH / 2, 0.01);
  // The eye is 10 up and 10 back from the target, so the depth is sqrt(100 + 100), about 14.14.
  EXPECT_NEAR(p->depth, std::sqrt(200.0f), 1e-3);
}

TEST(SceneView, RightIsRightAndUpIsUpOnTheScreen) {
  const SceneView view = SceneView::Looking({0, 0, -10}, {0, 0, 0}, kW, kH);
  const auto right = view.Project({1, 0, 0});
  const auto up = view.Project({0, 1, 0});
  ASSERT_TRUE(right && up);
  EXPECT_GT(right->pixel.x, kW / 2);
  EXPECT_NEAR(right->pixel.y, kH / 2, 0.01);
  // Pixels grow downwards, so up in the world is a smaller y.
  EXPECT_LT(up->pixel.y, kH / 2);
  // 60 degrees of view across 2000 pixels: one unit at distance 10 is 1000 / (10 tan 30°).
  EXPECT_NEAR(right->pixel.x - kW / 2, 1000 / (10 * std::tan(30 * kDeg2Rad)), 0.05);
}

TEST(SceneView, NearerThingsLookBiggerAndThingsBehindAreNotProjected) {
  const SceneView view = SceneView::Looking({0, 0, -10}, {0, 0, 0}, kW, kH);
  EXPECT_GT(view.PixelsPerUnit(5), view.PixelsPerUnit(10));
  EXPECT_FALSE(view.Project({0, 0, -20}));
  // The eye stands at z = -10, so this point is 0.1 in front of it and is refused, while the next
  // one, 0.5 in front, is accepted.
  EXPECT_FALSE(view.Project({0, 0, -9.9f}));  // nearer than the near plane
  EXPECT_TRUE(view.Project({0, 0, -9.5f}));
}

TEST(SceneView, AnOrthographicViewKeepsSizesAtEveryDepth) {
  SceneView view = SceneView::Looking({0, 0, -10}, {0, 0, 0}, kW, kH);
  view.orthographic = true;
  view.orthographicSize = 4;
  EXPECT_FLOAT_EQ(view.PixelsPerUnit(3), view.PixelsPerUnit(30));
  // The orthographic size is half the height of the picture in world units. With size 4, a point 4
  // above the middle lands on the top edge, pixel 0, even at depth 30.
  const auto top = view.Project({0, 4, 20});
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->pixel.y, 0, 0.01);
}

TEST(LookRotation, TurnsForwardOntoTheDirection) {
  // The directions have different lengths, so the result is compared with the normalized one. The
  // last points straight back, a half turn from forward. None is vertical, where a level right
  // axis would not be unique.
  const Vector3 directions[] = {{1, 0, 0}, {0, -1, 1}, {-3, 2, -1}, {0, 0, -1}};
  for (const Vector3 d : directions) {
    const Vector3 forward = LookRotation(d) * Vector3::Forward();
    EXPECT_NEAR(Vector3::Distance(forward, d.Normalized()), 0, 1e-4) << d.x << d.y << d.z;
    // No roll: the right axis stays level.
    EXPECT_NEAR((LookRotation(d) * Vector3::Right()).y, 0, 1e-4);
  }
}

// What is drawn at a pixel must be what the camera's rays hit there, or taps would miss.
TEST(SceneView, TheMainCameraSeesPointsWhereItsOwnProjectionPutsThem) {
  EngineOptions options;
  // The engine's screen must have the size later given to ViewOf, or the camera and the view would
  // measure pixels on different pictures.
  options.screenWidth = kW;
  options.screenHeight = kH;
  Engine engine(options);
  GameObject& eye = engine.CreateGameObject("Main Camera");
  eye.GetTransform().SetPosition({1, 12, -8});
  // Turned about all three axes, so a wrong rotation order or a dropped roll moves the points.
  eye.GetTransform().SetEulerAngles({50, -10, 5});
  auto& camera = eye.AddComponent<Camera>();
  camera.SetMain(true);
  camera.SetFieldOfView(45);
  for (const bool orthographic : {false, true}) {
    camera.SetProjection(orthographic ? CameraProjection::Orthographic
                                      : CameraProjection::Perspective);
    // Built anew after the projection is set, so each pass compares a view made for its own mode.
    const SceneView view = SceneRenderer::ViewOf(engine, kW, kH);
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{2, 1, 3}, Vector3{-3, 0.5f, -1}}) {
      const Vector3 screen = camera.WorldToScreenPoint(world);
      const auto p = view.Project(world);
      ASSERT_TRUE(p);
      EXPECT_NEAR(p->pixel.x, screen.x, 0.05f) << orthographic;
      // A camera point 300 pixels above the bottom is 2000 - 300 = 1700 pixels below the top.
      EXPECT_NEAR(p->pixel.y, kH - screen.y, 0.05f) << orthographic;
      EXPECT_NEAR(p->depth, screen.z, 1e-3f) << orthographic;
    }
  }
}

}  // namespace
}  // namespace makiru
