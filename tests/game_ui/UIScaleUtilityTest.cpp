/*
 * Sets a screen size, enables the scaling component and reads back the scale of its object, or of
 * the object's child when the content is to be scaled. The expected factor is the screen's width
 * over height divided by that of the design size, 1125 x 2436, held between 0.5 and 1.7.
 */
#include <gtest/gtest.h>

#include "game_ui/UIScaleUtility.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {
namespace {

TEST(UIScaleUtilityTest, TheFactorFollowsTheScreenAspectWithinItsBounds) {
  const struct {
    int width, height;
    float factor;
  } cases[] = {
      {1125, 2436, 1.0f},   {1080, 1920, 1.218f},
      {1536, 2048, 1.624f}, {1920, 1080, 1.7f},  // landscape: clamped above
      {400, 2000, 0.5f},  // narrower than half the design aspect: clamped below
  };
  // 1080 / 1920 = 0.5625 over 1125 / 2436 = 0.4618 gives 1.218. Without the bounds the landscape
  // case would give 3.85 and the narrow one 0.43.
  for (const auto& c : cases) {
    Engine engine;
    engine.SetScreenSize(c.width, c.height);
    GameObject& object = engine.CreateGameObject("Scaled");
    object.GetTransform().SetLocalScale({2, 2, 2});
    object.AddComponent<UIScaleUtility>();
    const Vector3 scale = object.GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, 2 * c.factor, 2e-3f) << c.width << "x" << c.height;
    EXPECT_NEAR(scale.z, 2 * c.factor, 2e-3f) << c.width << "x" << c.height;
  }
}

TEST(UIScaleUtilityTest, ReEnablingScalesFromTheInitialScale) {
  Engine engine;
  engine.SetScreenSize(1080, 1920);
  GameObject& object = engine.CreateGameObject("Scaled");
  GameObject& content = engine.CreateGameObject("Content", &object.GetTransform());
  object.SetActive(false);  // configured before it is enabled, as template data is
  auto& utility = object.AddComponent<UIScaleUtility>();
  utility.Configure({{"scaleContent", true}});
  utility.SetEnabled(false);
  object.SetActive(true);
  EXPECT_EQ(content.GetTransform().LocalScale(), Vector3::One());
  EXPECT_EQ(object.GetTransform().LocalScale(), Vector3::One());
  // Three rounds would expose a factor that builds up: scaling an already scaled child would give
  // about 1.48 in the second.
  for (int i = 0; i < 3; ++i) {
    utility.SetEnabled(true);
    EXPECT_NEAR(content.GetTransform().LocalScale().y, 1.218f, 1e-3f) << i;
    utility.SetEnabled(false);
    EXPECT_EQ(content.GetTransform().LocalScale(), Vector3::One()) << i;
  }
  EXPECT_EQ(object.GetTransform().LocalScale(), Vector3::One()) << "only the content scales";
}

}  // namespace
}  // namespace makiru
