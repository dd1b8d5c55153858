#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/window/FontSet.h"
#include "platform/window/GameWindow.h"

namespace makiru {
namespace {

// The window on SDL's offscreen video driver, which needs no display. The video subsystem's
// own libraries keep allocations to the end of the process, which the leak checker of sanitized
// builds would report without usable stacks; the drawing code is leak-checked offscreen.
class GameWindowResolution : public ::testing::Test {
 protected:
  GameWindowResolution() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    _video = SDL_Init(SDL_INIT_VIDEO) == 0 && TTF_Init() == 0;
  }
  ~GameWindowResolution() override {
    TTF_Quit();
    SDL_Quit();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  bool _video;
  Engine engine;
};

TEST_F(GameWindowResolution, AChosenResolutionIsTheDrawingSizeAndTheWindowKeepsItsOwn) {
  if (!_video) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  GameWindow window(engine, fonts, {});
  const int width = window.Width(), height = window.Height();
  ASSERT_GT(width, 0);
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{width, height}));
  EXPECT_EQ(engine.ScreenWidth(), width);

  const Resolution half{width / 2, height / 2};
  engine.GetDisplay().SetResolution(half);
  window.PumpEvents();
  EXPECT_EQ(window.Width(), width) << "the window keeps its size";
  EXPECT_EQ(window.DrawingWidth(), half.width);
  EXPECT_EQ(window.DrawingHeight(), half.height);
  EXPECT_EQ(engine.ScreenWidth(), half.width) << "the world and interface are laid out at it";
  EXPECT_EQ(engine.ScreenHeight(), half.height);

  engine.CreateGameObject("Box").AddComponent<ShapeRenderer>();
  SceneRenderer renderer;
  DrawList list;
  renderer.BuildFrame(engine, window.DrawingWidth(), window.DrawingHeight(), list);
  EXPECT_NO_THROW(window.Present(list));

  engine.GetDisplay().SetResolution({width, height});
  window.PumpEvents();
  EXPECT_EQ(engine.ScreenWidth(), width) << "back to the window's own size";
  EXPECT_NO_THROW(window.Present(list));
}

}  // namespace
}  // namespace makiru
