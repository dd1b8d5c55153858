/*
 * Builds small scenes in an engine, paints them without a window and checks single pixels against
 * colour bounds. A scene has to be set up before it is drawn: the scene renderer turns the
 * engine's objects into a draw list, and the canvas paints that list into the pixels the checks
 * read. The interface scene also steps the engine once first. Two tests pass a finished canvas on
 * to another one, to check stretching and black bars, and two check the messages of failures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/FontSet.h"
#include "platform/window/Letterbox.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {
namespace {

// Draws whole scenes offscreen, as a screenshot does, and looks at the pixels.
class OffscreenScene : public ::testing::Test {
 protected:
  // 450 is 0.4 of the design width 1125, and 0.4 of 2436 is 974.4, so this size is within a pixel
  // of the design aspect and needs no bars.
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 975;

  // The pixels show the scene as it was at the last call, so a change made afterwards needs
  // another call before At can see it.
  void Draw() {
    renderer.BuildFrame(engine, kWidth, kHeight, list);
    canvas.Draw(list);
  }
  SDL_Color At(int x, int y) const { return canvas.PixelAt(x, y); }

  // Members are built in this order and destroyed in reverse, so the SDL session exists before the
  // fonts and the canvas and outlives both.
  SdlSession sdl{0};
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas canvas{kWidth, kHeight, fonts};
  // Static because it runs while the fixture is still being built. It gives the engine the same
  // screen size that Draw passes to BuildFrame.
  static EngineOptions Screen() {
    EngineOptions options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    return options;
  }

  Engine engine{Screen()};
  SceneRenderer renderer;
  DrawList list;
};

TEST_F(OffscreenScene, ABoxAtTheCentreOfViewCoversTheMiddleOfThePicture) {
  // The empty scene is drawn first, so the same pixel is known to be blue before the box turns it
  // red.
  Draw();
  const SDL_Color sky = At(kWidth / 2, kHeight / 2);
  auto& box = engine.CreateGameObject("Box").AddComponent<ShapeRenderer>();
  box.SetColor({0.9f, 0.1f, 0.1f, 1});
  Draw();
  const SDL_Color middle = At(kWidth / 2, kHeight / 2);
  // The bounds are loose: painted unchanged, 0.9 would be about 230 and 0.1 about 26.
  EXPECT_GT(middle.r, 150);
  EXPECT_LT(middle.g, 60);
  EXPECT_GT(sky.b, 150);
  // Far from the box the sky still shows.
  EXPECT_GT(At(5, 5).b, 150);
}

TEST_F(OffscreenScene, TheNearerOfTwoOverlappingShapesIsSeen) {
  auto& far = engine.CreateGameObject("Far").AddComponent<ShapeRenderer>();
  far.SetColor({0, 0, 1, 1});
  far.SetSize({3, 3, 3});
  auto& nearObject = engine.CreateGameObject("Near");
  // Towards the default eye, which sits above and in front of the origin.
  nearObject.GetTransform().SetPosition({0, 2, -2});
  auto& nearShape = nearObject.AddComponent<ShapeRenderer>();
  nearShape.SetShape(Shape::Sphere);
  nearShape.SetColor({0, 1, 0, 1});
  Draw();
  const SDL_Color middle = At(kWidth / 2, kHeight / 2);
  // Both shapes cover this pixel, so green without blue means that the sphere won the overlap.
  EXPECT_GT(middle.g, 100);
  EXPECT_LT(middle.b, 60);
}

TEST_F(OffscreenScene, InterfaceImagesAndTextsAreDrawnOverTheWorld) {
  engine.CreateGameObject("Box").AddComponent<ShapeRenderer>().SetSize({6, 6, 6});
  GameObject& hud = engine.CreateGameObject("Hud");
  hud.AddComponent<Canvas>();
  GameObject& panel = engine.CreateGameObject("Panel", &hud.GetTransform());
  auto& image = panel.AddComponent<Image>();
  image.SetColor({1, 1, 0, 1});
  auto& rect = RectTransform::Of(panel);
  rect.SetSizeDelta({600, 300});
  GameObject& label = engine.CreateGameObject("Label", &panel.GetTransform());
  auto& text = label.AddComponent<Text>();
  text.SetText("MAKIRU");
  text.SetFontSize(120);
  text.SetColor({0, 0, 0, 1});
  text.SetAlignment(TextAnchor::MiddleCenter);
  RectTransform::Of(label).SetSizeDelta({600, 300});
  engine.Step(1.0 / 30);
  Draw();
  // The panel, 600 x 300 reference units, sits in the middle; its corner area is yellow and
  // the letters across its middle leave dark pixels.
  const float scale = static_cast<float>(kWidth) / 1125.0f;
  // The scale is 0.4, so the panel reaches 120 pixels left of column 225, to 105. Going 280 units
  // instead of 300 gives column 113, safely inside the edge.
  const int left = static_cast<int>(kWidth / 2 - 280 * scale);
  const SDL_Color corner = At(left, static_cast<int>(kHeight / 2 - 130 * scale));
  EXPECT_GT(corner.r, 200);
  EXPECT_GT(corner.g, 200);
  EXPECT_LT(corner.b, 60);
  int dark = 0;
  // Columns 113 to 336 all lie within the yellow panel, so a dark pixel in this row belongs to a
  // letter.
  for (int x = left; x < kWidth - left; ++x)
    if (const SDL_Color c = At(x, kHeight / 2); c.r < 80 && c.g < 80) ++dark;
  EXPECT_GT(dark, 20);
  canvas.SavePng(std::filesystem::path(::testing::TempDir()) / "offscreen_interface.png");
}

TEST_F(OffscreenScene, AWorldTextShowsWhereItsObjectIs) {
  auto& label = engine.CreateGameObject("Coin").AddComponent<TextRenderer>();
  label.SetText("$$$$");
  label.SetHeight(2);
  // Without an outline, the dark pixels counted below come from the glyphs themselves.
  label.SetOutline(false);
  label.SetColor({0, 0, 0, 1});
  Draw();
  int dark = 0;
  for (int x = 0; x < kWidth; ++x)
    if (At(x, kHeight / 2).r < 60) ++dark;
  EXPECT_GT(dark, 10);
}

TEST_F(OffscreenScene, APictureThatCannotBeWrittenSaysWhere) {
  Draw();
  try {
    canvas.SavePng("/nonexistent-folder/shot.png");
    FAIL() << "no error for an unwritable path";
  } catch (const ScreenshotError& error) {
    // The full path must be in the message, not just the fact that writing failed.
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/shot.png"), std::string::npos);
  }
}

TEST(FontSet, AMissingFontNamesTheFileAndThePackage) {
  try {
    FontSet::Open("/nonexistent-fonts");
    FAIL() << "no error for a missing font";
  } catch (const FontMissingError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("/nonexistent-fonts/DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(what.find("fonts-dejavu-core"), std::string::npos);
  }
}

TEST_F(OffscreenScene, AFrameDrawnAtALowerResolutionIsStretchedOverThePicture) {
  auto& box = engine.CreateGameObject("Box").AddComponent<ShapeRenderer>();
  box.SetColor({0.9f, 0.1f, 0.1f, 1});
  Draw();
  // Two thirds of each side, as quality level 4 draws, then stretched to the full picture.
  OffscreenCanvas reduced{300, 650, fonts};
  // This overwrites the shared list, but the full-size picture is already painted in canvas and
  // stays there for the comparison.
  renderer.BuildFrame(engine, reduced.Width(), reduced.Height(), list);
  reduced.Draw(list);
  OffscreenCanvas full{kWidth, kHeight, fonts};
  full.DrawScaled(reduced);

  EXPECT_EQ(full.Width(), kWidth);
  EXPECT_EQ(full.Height(), kHeight);
  // The same scene in the same places: the red box in the middle, the sky in the corners.
  auto isBox = [](SDL_Color c) { return c.r > 150 && c.g < 60; };
  auto isSky = [](SDL_Color c) { return c.b > 150 && c.r < 150; };
  EXPECT_TRUE(isBox(At(kWidth / 2, kHeight / 2)));
  EXPECT_TRUE(isBox(full.PixelAt(kWidth / 2, kHeight / 2)));
  // Both pictures are held to the same colour bounds rather than to equal pixels, since stretching
  // by 1.5 can blend or shift neighbouring ones.
  for (auto [x, y] : {std::pair{5, 5}, std::pair{kWidth - 5, 5}, std::pair{5, kHeight / 4}}) {
    EXPECT_TRUE(isSky(At(x, y))) << x << "," << y;
    EXPECT_TRUE(isSky(full.PixelAt(x, y))) << x << "," << y;
  }
}

// A landscape picture shows the portrait screen between black bars, as the window does.
TEST_F(OffscreenScene, APictureOfAnotherShapeShowsTheScreenBetweenBlackBars) {
  auto& box = engine.CreateGameObject("Box").AddComponent<ShapeRenderer>();
  box.SetColor({0.9f, 0.1f, 0.1f, 1});
  Draw();
  OffscreenCanvas wide{900, 600, fonts};
  const Viewport area = Letterbox(wide.Width(), wide.Height());
  // At height 600 the screen is 600 * 1125 / 2436, about 277 wide, which leaves 311 columns on its
  // left. The sample points below depend on these numbers, so a mismatch ends the test here.
  ASSERT_EQ(area, (Viewport{311, 0, 277, 600}));
  wide.DrawScaled(canvas, area);

  auto isBlack = [](SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255; };
  // Columns 310 and 588 are the last of the left bar and the first of the right one, so a screen
  // one column too wide on either side would show.
  for (auto [x, y] :
       {std::pair{0, 0}, std::pair{310, 300}, std::pair{588, 300}, std::pair{899, 599}})
    EXPECT_TRUE(isBlack(wide.PixelAt(x, y))) << x << "," << y << " is a bar";
  const SDL_Color middle = wide.PixelAt(450, 300);
  EXPECT_TRUE(middle.r > 150 && middle.g < 60) << "the box in the middle of the screen";
  const SDL_Color sky = wide.PixelAt(320, 10);
  EXPECT_TRUE(sky.b > 150 && sky.r < 150) << "the screen's own corner is sky, not bar";
}

}  // namespace
}  // namespace makiru
