/*
 * Checks that TapDriver turns a rate in taps per second into presses and releases at the screen
 * centre. BeforeFrame takes the frame's length and issues the taps that fall due, and the
 * following engine step delivers them to the Surface, which counts them.
 */
#include "app/TapDriver.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

// A full-screen surface that counts the presses and releases it receives, and where.
class Surface : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData& data) override {
    ++downs;
    last = data.position;
  }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  int downs = 0, ups = 0;
  Vector2 last;
};

TEST(TapDriver, TapsTheScreenCentreAtASteadyRateFromTheFirstFrame) {
  EngineOptions options;
  options.screenWidth = 450;
  options.screenHeight = 975;
  Engine engine(options);
  GameObject& hud = engine.CreateGameObject("Hud");
  hud.AddComponent<Canvas>();
  GameObject& touch = engine.CreateGameObject("Touch", &hud.GetTransform());
  RectTransform& rect = RectTransform::Of(touch);
  // Anchors at opposite corners with no extra size stretch the surface over the whole canvas, so a
  // tap anywhere would be counted and the position check alone proves the centre.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  touch.AddComponent<Image>();
  Surface& surface = touch.AddComponent<Surface>();

  TapDriver finger(engine, 5);
  const double frame = 1.0 / 30;
  finger.BeforeFrame(frame);
  engine.Step(frame);
  EXPECT_EQ(surface.downs, 1) << "the first tap lands on the first frame";
  EXPECT_EQ(surface.last, (Vector2{225, 487.5f}));

  for (int i = 1; i < 60; ++i) {
    finger.BeforeFrame(frame);
    engine.Step(frame);
  }
  // Two seconds: taps at 0, 0.2, ..., 1.8 and the one due at the end of the last frame.
  EXPECT_EQ(finger.Taps(), 11);
  EXPECT_EQ(surface.downs, 11);
  EXPECT_EQ(surface.ups, 11);
}

TEST(TapDriver, AFastFingerTapsSeveralTimesInOneLongFrame) {
  Engine engine;
  TapDriver finger(engine, 100);
  finger.BeforeFrame(0.1);
  // Taps are due every 0.01 s from 0 to 0.1 with both ends included, hence 11 and not 10.
  EXPECT_EQ(finger.Taps(), 11);
}

}  // namespace
}  // namespace makiru
