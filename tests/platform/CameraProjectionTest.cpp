/*
 * Compares the camera's conversions between screen, world and clip space with values worked out
 * from its pose, its lens and the screen size. The CameraView tests go one way and back, or set a
 * ray against the camera's own axes, so the expected values follow the pose. The CameraMain tests
 * create their own engine and follow which camera it offers as the main one while cameras are
 * marked, enabled, deactivated and destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/camera/Camera.h"

namespace makiru {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float AngleBetween(Vector3 a, Vector3 b) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(Vector3::Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)) *
         kRad2Deg;
}

// A camera placed off the origin and turned, on the default portrait screen (1125 x 2436).
class CameraView : public testing::Test {
 protected:
  CameraView() {
    GameObject& object = engine.CreateGameObject("Main Camera");
    // At this pose the camera's axes differ from the world's, so a result left in camera space
    // fails the checks.
    object.GetTransform().SetPosition({1, 2, 3});
    object.GetTransform().SetRotation(Quaternion::Euler({20, 30, 0}));
    camera = &object.AddComponent<Camera>();
    camera->SetMain(true);
  }

  const Transform& Pose() const { return camera->GetTransform(); }
  Vector2 Centre() const { return {engine.ScreenWidth() * 0.5f, engine.ScreenHeight() * 0.5f}; }

  Engine engine;
  Camera* camera;
};

TEST_F(CameraView, TheRayThroughTheScreenCentreGoesAlongTheCamerasForward) {
  const Ray ray = camera->ScreenPointToRay(Centre());
  ExpectNear(ray.Direction(), Pose().Forward());
  // Rays start on the near plane, not at the camera's position.
  ExpectNear(ray.Origin(), Pose().Position() + Pose().Forward() * camera->NearClipPlane());
}

TEST_F(CameraView, ScreenYIsUpAndTheEdgesAreHalfTheFieldOfViewAway) {
  const float w = static_cast<float>(engine.ScreenWidth());
  const float h = static_cast<float>(engine.ScreenHeight());
  const Ray top = camera->ScreenPointToRay({w / 2, h});
  EXPECT_GT(Vector3::Dot(top.Direction(), Pose().Up()), 0) << "y grows upwards";
  // The field of view is the vertical one: its 60 degrees put the top edge 30 away from forward.
  EXPECT_NEAR(AngleBetween(top.Direction(), Pose().Forward()), 30, 1e-3f);
  const Ray bottom = camera->ScreenPointToRay({w / 2, 0});
  EXPECT_LT(Vector3::Dot(bottom.Direction(), Pose().Up()), 0);
  // Horizontally the half angle follows from the aspect ratio.
  const Ray right = camera->ScreenPointToRay({w, h / 2});
  EXPECT_GT(Vector3::Dot(right.Direction(), Pose().Right()), 0);
  // One unit ahead, half the view's width is tan 30 times 1125 / 2436, about 0.267, which makes an
  // angle of about 14.9 degrees.
  const float halfWidth = std::atan(std::tan(30 * kDeg2Rad) * w / h) * kRad2Deg;
  EXPECT_NEAR(AngleBetween(right.Direction(), Pose().Forward()), halfWidth, 1e-3f);
}

TEST_F(CameraView, WorldToScreenPointUndoesScreenPointToRay) {
  const Vector2 pixels[] = {{0, 0}, {1125, 2436}, {100, 2000}, {562.5f, 1218}, {1000, 40}};
  for (const Vector2 p : pixels) {
    const Ray ray = camera->ScreenPointToRay(p);
    // The 7 units run along the ray from the near plane, while screen z is the depth along the
    // camera's forward measured from its position, so the two numbers differ.
    const Vector3 world = ray.GetPoint(7);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, p.x, 1e-2f) << p.x << "," << p.y;
    EXPECT_NEAR(screen.y, p.y, 1e-2f) << p.x << "," << p.y;
    EXPECT_NEAR(screen.z, Vector3::Dot(world - Pose().Position(), Pose().Forward()), 1e-4f);
  }
  // This point lies one unit behind the camera, and the sign of z is what tells it from a point in
  // front.
  EXPECT_LT(camera->WorldToScreenPoint(Pose().Position() - Pose().Forward()).z, 0)
      << "behind the camera";
}

TEST_F(CameraView, AnOrthographicCameraCastsParallelRays) {
  camera->SetProjection(CameraProjection::Orthographic);
  camera->SetOrthographicSize(4);
  const float w = static_cast<float>(engine.ScreenWidth());
  const float h = static_cast<float>(engine.ScreenHeight());
  const Ray centre = camera->ScreenPointToRay(Centre());
  const Ray topRight = camera->ScreenPointToRay({w, h});
  ExpectNear(topRight.Direction(), Pose().Forward());
  // The orthographic size is half the height of the view: the corner lies 4 up and 4 * 1125 /
  // 2436, about 1.85, to the right.
  ExpectNear(topRight.Origin() - centre.Origin(), Pose().Up() * 4 + Pose().Right() * (4 * w / h));
  // The distance of 50 does not matter, since a ray parallel to the view direction keeps its pixel
  // at every depth.
  const Vector3 screen = camera->WorldToScreenPoint(topRight.GetPoint(50));
  EXPECT_NEAR(screen.x, w, 1e-2f);
  EXPECT_NEAR(screen.y, h, 1e-2f);
}

TEST_F(CameraView, ViewAndProjectionMapTheFrustumOntoTheUnitBox) {
  const Matrix4x4 view = camera->ViewMatrix();
  ExpectNear(view.MultiplyPoint3x4(Pose().Position()), {});
  // View space looks along positive z, so a point two units ahead has z = 2.
  ExpectNear(view.MultiplyPoint3x4(Pose().Position() + Pose().Forward() * 2), {0, 0, 2});
  ExpectNear(view.MultiplyPoint3x4(Pose().Position() + Pose().Up()), {0, 1, 0});

  // The view matrix stands on the right because it is applied to the point first.
  const Matrix4x4 viewProjection = camera->ProjectionMatrix() * view;
  const Vector3 atNear = Pose().Position() + Pose().Forward() * camera->NearClipPlane();
  const Vector3 atFar = Pose().Position() + Pose().Forward() * camera->FarClipPlane();
  // Depth runs from 0 at the near plane to 1 at the far plane, not from -1.
  EXPECT_NEAR(viewProjection.MultiplyPoint(atNear).z, 0, 1e-4f);
  EXPECT_NEAR(viewProjection.MultiplyPoint(atFar).z, 1, 1e-3f);
  // The ray through the top right corner lands on the corner of the unit square.
  const Ray corner = camera->ScreenPointToRay(
      {static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight())});
  const Vector3 ndc = viewProjection.MultiplyPoint(corner.GetPoint(10));
  EXPECT_NEAR(ndc.x, 1, 1e-4f);
  EXPECT_NEAR(ndc.y, 1, 1e-4f);
}

TEST(CameraMain, IsTheEarliestEnabledActiveCameraMarkedMain) {
  Engine engine;
  EXPECT_EQ(engine.MainCamera(), nullptr);
  Camera& unmarked = engine.CreateGameObject("side").AddComponent<Camera>();
  EXPECT_EQ(engine.MainCamera(), nullptr);
  // Marking a camera that has been enabled all along is enough; it need not be enabled again.
  unmarked.SetMain(true);
  EXPECT_EQ(engine.MainCamera(), &unmarked);

  GameObject& secondObject = engine.CreateGameObject("second");
  Camera& second = secondObject.AddComponent<Camera>();
  second.SetMain(true);
  EXPECT_EQ(Camera::Main(), &unmarked);
  unmarked.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  unmarked.SetEnabled(true);  // now enabled later than the second
  EXPECT_EQ(Camera::Main(), &second);

  secondObject.SetActive(false);
  EXPECT_EQ(Camera::Main(), &unmarked);
  engine.Destroy(unmarked.GetGameObject());
  EXPECT_EQ(Camera::Main(), nullptr) << "on its way out at the end of the frame";
  engine.Step(0.02);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraMain, FieldsComeFromTemplateData) {
  Engine engine;
  const Prefab prefab = Prefab::FromJson({
      {"name", "Main Camera"},
      {"components", Json::array({{{"type", "Camera"},
                                   {"main", true},
                                   {"fieldOfView", 40},
                                   {"nearClipPlane", 0.1},
                                   {"farClipPlane", 200},
                                   {"orthographic", true},
                                   {"orthographicSize", 3}}})},
  });
  ASSERT_NE(engine.Instantiate(prefab), nullptr);
  // Found through the engine rather than the instance, so the main flag from the data is checked
  // as well.
  const Camera* main = engine.MainCamera();
  ASSERT_NE(main, nullptr);
  EXPECT_FLOAT_EQ(main->FieldOfView(), 40);
  EXPECT_FLOAT_EQ(main->NearClipPlane(), 0.1f);
  EXPECT_FLOAT_EQ(main->FarClipPlane(), 200);
  EXPECT_EQ(main->Projection(), CameraProjection::Orthographic);
  EXPECT_FLOAT_EQ(main->OrthographicSize(), 3);
}

}  // namespace
}  // namespace makiru
