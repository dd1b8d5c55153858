// The cost of pictures: one frame drawn offscreen (scene to draw list, then SDL's software
// renderer) of a full board at a small and at the design size, and the time from nothing to
// the first frame of the real game.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/FontSet.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {
namespace {

ShapeRenderer& AddShape(Engine& engine, const std::string& name, Transform* parent, Shape shape,
                        Vector3 position, Vector3 size, Color color) {
  GameObject& object = engine.CreateGameObject(name, parent);
  object.GetTransform().SetLocalPosition(position);
  auto& renderer = object.AddComponent<ShapeRenderer>();
  renderer.SetShape(shape);
  renderer.SetSize(size);
  renderer.SetColor(color);
  return renderer;
}

// A board as full as the game makes it: every slot of the ring open with its roll and
// ingredients, turning blades with trails, a plate of pieces, bursts, floating texts, and the
// interface's bar and buttons.
void BuildFullBoard(Engine& engine) {
  GameObject& eye = engine.CreateGameObject("Main Camera");
  eye.GetTransform().SetPosition({0, 11, -9});
  eye.GetTransform().SetEulerAngles({50, 0, 0});
  eye.AddComponent<Camera>().SetMain(true);

  GameObject& board = engine.CreateGameObject("Board");
  AddShape(engine, "Table", &board.GetTransform(), Shape::Cylinder, {0, -0.2f, 0}, {9, 0.4f, 9},
           {0.85f, 0.62f, 0.4f, 1})
      .SetCastsShadow(true);
  constexpr int kSlots = 24;
  for (int i = 0; i < kSlots; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSlots;
    const Vector3 at{std::cos(a) * 3.4f, 0.15f, std::sin(a) * 3.4f};
    Transform& slot = AddShape(engine, "Slot", &board.GetTransform(), Shape::Box, at,
                               {0.9f, 0.3f, 0.6f}, {0.95f, 0.95f, 0.92f, 1})
                          .GetTransform();
    AddShape(engine, "Roll", &slot, Shape::Cylinder, {0, 0.35f, 0}, {0.5f, 0.4f, 0.5f},
             {0.12f, 0.18f, 0.12f, 1});
    AddShape(engine, "Rice", &slot, Shape::Disc, {0, 0.56f, 0}, {0.42f, 0, 0.42f}, {1, 1, 1, 1});
    AddShape(engine, "Fish", &slot, Shape::Sphere, {0, 0.58f, 0}, {0.2f, 0.12f, 0.2f},
             {1, 0.5f, 0.35f, 1});
  }
  for (int i = 0; i < 4; ++i) {
    GameObject& blade = engine.CreateGameObject("Blade", &board.GetTransform());
    blade.GetTransform().SetLocalEulerAngles({0, 90.0f * static_cast<float>(i), 0});
    AddShape(engine, "Edge", &blade.GetTransform(), Shape::Box, {1.7f, 0.6f, 0},
             {3.2f, 0.05f, 0.3f}, {0.8f, 0.85f, 0.9f, 1});
    auto& trail = blade.AddComponent<Trail>();
    trail.SetTime(0.3f);
    trail.SetStartWidth(0.3f);
  }
  for (int i = 0; i < 40; ++i)
    AddShape(engine, "Piece", nullptr, Shape::Cylinder,
             {-1.5f + 0.3f * static_cast<float>(i % 10), 0.3f, -5.5f - 0.3f * (i / 10)},
             {0.28f, 0.15f, 0.28f}, {0.12f, 0.18f, 0.12f, 1});
  for (int i = 0; i < 3; ++i) {
    GameObject& burst = engine.CreateGameObject("Burst" + std::to_string(i));
    burst.GetTransform().SetPosition({static_cast<float>(i) - 1, 0.5f, 2});
    burst.AddComponent<ParticleEffect>().SetLoop(true);
  }
  for (int i = 0; i < 10; ++i) {
    GameObject& coin = engine.CreateGameObject("Coin");
    coin.GetTransform().SetPosition({static_cast<float>(i) * 0.5f - 2.5f, 1.5f, 0});
    coin.AddComponent<TextRenderer>().SetText("+$12");
  }

  GameObject& hud = engine.CreateGameObject("Hud");
  hud.AddComponent<Canvas>();
  auto element = [&](const std::string& name, Vector2 at, Vector2 size, const std::string& sprite,
                     const std::string& label) {
    GameObject& object = engine.CreateGameObject(name, &hud.GetTransform());
    object.AddComponent<Image>().SetSprite(sprite);
    auto& rect = RectTransform::Of(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    GameObject& caption = engine.CreateGameObject(name + "Text", &object.GetTransform());
    auto& text = caption.AddComponent<Text>();
    text.SetText(label);
    text.SetFontSize(56);
    text.SetAlignment(TextAnchor::MiddleCenter);
    RectTransform::Of(caption).SetSizeDelta(size);
  };
  element("Currency", {0, 1050}, {500, 120}, "CurrencyBar", "$1.25K");
  element("Speed", {-350, -950}, {300, 260}, "UpgradeButton", "SPEED");
  element("Count", {0, -950}, {300, 260}, "UpgradeButton", "COUNT");
  element("Income", {350, -950}, {300, 260}, "UpgradeButton", "INCOME");
  for (int i = 0; i < 12; ++i) engine.Step(1.0 / 60);  // trails and bursts under way
}

void BM_DrawFullBoardOffscreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  EngineOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  Engine engine(options);
  BuildFullBoard(engine);
  SdlSession sdl(0);
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas canvas(width, height, fonts);
  SceneRenderer renderer;
  DrawList list;
  for (auto _ : state) {
    renderer.BuildFrame(engine, width, height, list);
    canvas.Draw(list);
  }
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
BENCHMARK(BM_DrawFullBoardOffscreen)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond);

// Only the first half of a frame: the scene turned into a draw list, without painting it.
void BM_BuildFullBoardDrawList(benchmark::State& state) {
  Engine engine;
  BuildFullBoard(engine);
  SceneRenderer renderer;
  DrawList list;
  for (auto _ : state) {
    renderer.BuildFrame(engine, 1125, 2436, list);
    benchmark::DoNotOptimize(list.Items().data());
  }
}
BENCHMARK(BM_BuildFullBoardDrawList)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame of the real game: SDL and the fonts, the game and its first
// scene on a fresh save, one frame of the engine, the picture drawn.
void BM_StartToFirstFrame(benchmark::State& state) {
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("makiru-bench-start-" + std::to_string(::getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    SdlSession sdl(0);
    FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
    OffscreenCanvas canvas(450, 975, fonts);
    Game game({.dataDir = dataDir, .resourceRoot = {}, .randomSeed = 1});
    Engine& engine = game.GetEngine();
    engine.SetScreenSize(450, 975);
    engine.Step(1.0 / 60);
    SceneRenderer renderer;
    DrawList list;
    renderer.BuildFrame(engine, 450, 975, list);
    canvas.Draw(list);
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace makiru
