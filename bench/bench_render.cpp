// The cost of pictures: one frame of a full board drawn offscreen (scene to draw list, then
// painted) at a small and at the design size, with the painters side by side on the same draw
// list, the PNG encoding of a screenshot, and the time from nothing to the first frame.
//
// Painters measured (triangles only; SDL_ttf renders the texts in every case):
//   SdlBlended      SDL's software renderer, blending set for every triangle (as before)
//   SdlOpaqueRuns   the same, with blending off for runs of opaque triangles
//   Flat            FlatRasteriser, ours (the one offscreen pictures use)
//   Pixman          pixman's triangle compositing, a solid source per colour, aliased mask
// Each reports `differing_pixels`: pixels unlike SdlBlended's picture. The PNG rows compare
// SDL_image's encoder with libpng's fast setting on the same picture.
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/Game.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/render/FlatRasteriser.h"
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

// The full board laid out for the picture size the benchmark is run with (its two arguments).
struct FullBoard {
  static EngineOptions Sized(int width, int height) {
    EngineOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
  }
  explicit FullBoard(const benchmark::State& state)
      : width(static_cast<int>(state.range(0))),
        height(static_cast<int>(state.range(1))),
        engine(Sized(width, height)) {
    BuildFullBoard(engine);
  }
  const int width;
  const int height;
  Engine engine;
};

// A frame as a screenshot draws it: the scene turned into a draw list and painted.
void DrawFullBoard(benchmark::State& state, OffscreenPainter painter) {
  FullBoard board(state);
  const int width = board.width;
  const int height = board.height;
  Engine& engine = board.engine;
  SdlSession sdl(0);
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas canvas(width, height, fonts, painter);
  SceneRenderer renderer;
  DrawList list;
  for (auto _ : state) {
    renderer.BuildFrame(engine, width, height, list);
    canvas.Draw(list);
  }
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}

void BM_DrawFullBoardOffscreen(benchmark::State& state) {
  DrawFullBoard(state, OffscreenPainter::Flat);
}
BENCHMARK(BM_DrawFullBoardOffscreen)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond);

// The same frame with SDL's software renderer painting the triangles: the picture before.
void BM_DrawFullBoardOffscreenSdl(benchmark::State& state) {
  DrawFullBoard(state, OffscreenPainter::Sdl);
}
BENCHMARK(BM_DrawFullBoardOffscreenSdl)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond);

// Only the texts of the frame (the money bar, the buttons' captions, the coins' prices), on
// the cleared picture: copied by SDL's software renderer, as every text was before, and laid over
// the pixels by the drawer, as offscreen pictures are drawn now.
void DrawFullBoardTexts(benchmark::State& state, OffscreenPainter painter) {
  FullBoard board(state);
  const int width = board.width;
  const int height = board.height;
  Engine& engine = board.engine;
  SdlSession sdl(0);
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas canvas(width, height, fonts, painter);
  SceneRenderer renderer;
  DrawList frame, texts;
  renderer.BuildFrame(engine, width, height, frame);
  int count = 0;
  for (const DrawItem& item : frame.Items())
    if (const auto* text = std::get_if<TextItem>(&item)) {
      texts.SetClip(text->clip);
      texts.AddText(*text);
      ++count;
    }
  for (auto _ : state) canvas.Draw(texts);
  state.counters["texts"] = count;
}

void BM_DrawFullBoardTexts_Sdl(benchmark::State& state) {
  DrawFullBoardTexts(state, OffscreenPainter::Sdl);
}
void BM_DrawFullBoardTexts_LaidOver(benchmark::State& state) {
  DrawFullBoardTexts(state, OffscreenPainter::Flat);
}
BENCHMARK(BM_DrawFullBoardTexts_Sdl)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFullBoardTexts_LaidOver)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMicrosecond);

// Only the first half of a frame: the scene turned into a draw list, without painting it.
void BM_BuildFullBoardDrawList(benchmark::State& state) {
  FullBoard board(state);
  const int width = board.width;
  const int height = board.height;
  Engine& engine = board.engine;
  SceneRenderer renderer;
  DrawList list;
  for (auto _ : state) {
    renderer.BuildFrame(engine, width, height, list);
    benchmark::DoNotOptimize(list.Items().data());
  }
}
BENCHMARK(BM_BuildFullBoardDrawList)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMicrosecond);

// The painters' candidates, each painting the triangles of one draw list into RGBA32 pixels.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
};

using Painter = void (*)(const DrawList& list, Picture& picture);

SDL_Vertex ToSdl(const DrawVertex& v) {
  return {{v.position.x, v.position.y},
          {ColorByte(v.color.r), ColorByte(v.color.g), ColorByte(v.color.b), ColorByte(v.color.a)},
          {0, 0}};
}

void SetSdlClip(SDL_Renderer* renderer, const std::optional<PixelRect>& clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  const int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
  const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
  const int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
  const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer, &rect);
}

// SDL's software renderer on the picture's pixels; `opaqueRunsUnblended` draws each run of
// opaque triangles with blending off.
void PaintWithSdl(const DrawList& list, Picture& picture, bool opaqueRunsUnblended) {
  SdlSurface surface{SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width,
                                                        picture.height, 32, picture.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32)};
  SdlRenderer renderer{SDL_CreateSoftwareRenderer(surface.get())};
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer.get());
  std::vector<SDL_Vertex> run;
  for (const DrawItem& item : list.Items()) {
    const auto* batch = std::get_if<TriangleBatch>(&item);
    if (!batch || batch->vertices.empty()) continue;
    if (batch->clip && (batch->clip->width <= 0 || batch->clip->height <= 0)) continue;
    SetSdlClip(renderer.get(), batch->clip);
    const auto& v = batch->vertices;
    std::size_t i = 0;
    while (i < v.size()) {
      auto opaque = [&](std::size_t t) {
        return ColorByte(v[t].color.a) == 255 && ColorByte(v[t + 1].color.a) == 255 &&
               ColorByte(v[t + 2].color.a) == 255;
      };
      const bool solid = opaqueRunsUnblended && opaque(i);
      std::size_t end = i + 3;
      if (opaqueRunsUnblended)
        while (end < v.size() && opaque(end) == solid) end += 3;
      else
        end = v.size();
      run.clear();
      for (std::size_t k = i; k < end; ++k) run.push_back(ToSdl(v[k]));
      SDL_SetRenderDrawBlendMode(renderer.get(), solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer.get(), nullptr, run.data(), static_cast<int>(run.size()), nullptr,
                         0);
      i = end;
    }
  }
  SDL_RenderFlush(renderer.get());
}

void PaintSdlBlended(const DrawList& list, Picture& picture) {
  PaintWithSdl(list, picture, false);
}
void PaintSdlOpaqueRuns(const DrawList& list, Picture& picture) {
  PaintWithSdl(list, picture, true);
}

void PaintFlat(const DrawList& list, Picture& picture) {
  FlatRasteriser painter({picture.pixels.data(), picture.width, picture.height, picture.width});
  painter.Fill(FlatRasteriser::kOpaqueBlack);
  for (const DrawItem& item : list.Items())
    if (const auto* batch = std::get_if<TriangleBatch>(&item)) painter.Paint(*batch);
}

pixman_fixed_t Fixed(float v) {
  return pixman_double_to_fixed(static_cast<double>(v));
}

// Pixman composites each triangle with a solid source; a gradient takes its first corner's
// colour (pixman's gradients are images of their own, not per-corner colours).
void PaintPixman(const DrawList& list, Picture& picture) {
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8b8g8r8, picture.width, picture.height,
                                                    picture.pixels.data(), picture.width * 4);
  const pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_t* clear = pixman_image_create_solid_fill(&black);
  pixman_image_composite32(PIXMAN_OP_SRC, clear, nullptr, target, 0, 0, 0, 0, 0, 0, picture.width,
                           picture.height);
  pixman_image_unref(clear);
  std::map<std::uint32_t, pixman_image_t*> sources;
  for (const DrawItem& item : list.Items()) {
    const auto* batch = std::get_if<TriangleBatch>(&item);
    if (!batch) continue;
    pixman_region32_t region;
    if (batch->clip) {
      const PixelRect& c = *batch->clip;
      const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
      pixman_region32_init_rect(
          &region, x0, y0,
          static_cast<unsigned>(std::max(0, static_cast<int>(std::ceil(c.x + c.width)) - x0)),
          static_cast<unsigned>(std::max(0, static_cast<int>(std::ceil(c.y + c.height)) - y0)));
      pixman_image_set_clip_region32(target, &region);
    } else {
      pixman_image_set_clip_region32(target, nullptr);
    }
    const auto& v = batch->vertices;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
      const Color& c = v[i].color;
      const std::uint32_t key =
          FlatRasteriser::Pack(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
      auto it = sources.find(key);
      if (it == sources.end()) {
        // Pixman's colours are 16 bits a channel, premultiplied.
        const auto a = static_cast<std::uint16_t>(ColorByte(c.a) * 257);
        auto premultiplied = [&](float channel) {
          return static_cast<std::uint16_t>(ColorByte(channel) * 257u * a / 65535u);
        };
        const pixman_color_t color{premultiplied(c.r), premultiplied(c.g), premultiplied(c.b), a};
        it = sources.emplace(key, pixman_image_create_solid_fill(&color)).first;
      }
      const pixman_triangle_t triangle{{Fixed(v[i].position.x), Fixed(v[i].position.y)},
                                       {Fixed(v[i + 1].position.x), Fixed(v[i + 1].position.y)},
                                       {Fixed(v[i + 2].position.x), Fixed(v[i + 2].position.y)}};
      pixman_composite_triangles(PIXMAN_OP_OVER, it->second, target, PIXMAN_a1, 0, 0, 0, 0, 1,
                                 &triangle);
    }
    if (batch->clip) pixman_region32_fini(&region);
  }
  for (auto& [key, source] : sources) pixman_image_unref(source);
  pixman_image_unref(target);
}

void PaintFullBoard(benchmark::State& state, Painter painter) {
  FullBoard board(state);
  const int width = board.width;
  const int height = board.height;
  Engine& engine = board.engine;
  SdlSession sdl(0);
  SceneRenderer renderer;
  DrawList list;
  renderer.BuildFrame(engine, width, height, list);
  Picture picture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
  for (auto _ : state) {
    painter(list, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  Picture reference{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
  PaintSdlBlended(list, reference);
  double differing = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    differing += picture.pixels[i] != reference.pixels[i] ? 1 : 0;
  state.counters["differing_pixels"] = differing;
}

void BM_PaintFullBoard_SdlBlended(benchmark::State& state) {
  PaintFullBoard(state, PaintSdlBlended);
}
void BM_PaintFullBoard_SdlOpaqueRuns(benchmark::State& state) {
  PaintFullBoard(state, PaintSdlOpaqueRuns);
}
void BM_PaintFullBoard_Flat(benchmark::State& state) {
  PaintFullBoard(state, PaintFlat);
}
void BM_PaintFullBoard_Pixman(benchmark::State& state) {
  PaintFullBoard(state, PaintPixman);
}
BENCHMARK(BM_PaintFullBoard_SdlBlended)->Args({450, 975})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullBoard_SdlOpaqueRuns)->Args({450, 975})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullBoard_Flat)->Args({450, 975})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullBoard_Pixman)->Args({450, 975})->Unit(benchmark::kMillisecond);

// The screenshot's PNG file at the design size: SDL_image's encoder (libpng at its default
// level, every row filter tried) as before, and libpng's fast setting as now.
void SaveFullBoardPng(benchmark::State& state, bool fast) {
  EngineOptions options;
  Engine engine(options);
  BuildFullBoard(engine);
  SdlSession sdl(0);
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas canvas(options.screenWidth, options.screenHeight, fonts);
  SceneRenderer renderer;
  DrawList list;
  renderer.BuildFrame(engine, options.screenWidth, options.screenHeight, list);
  canvas.Draw(list);
  const auto path = std::filesystem::temp_directory_path() /
                    ("makiru-bench-shot-" + std::to_string(::getpid()) + ".png");
  for (auto _ : state) {
    if (fast)
      canvas.SavePng(path);
    else
      IMG_SavePNG(const_cast<SDL_Surface*>(&canvas.Surface()), path.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_SaveScreenshotPng_SdlImage(benchmark::State& state) {
  SaveFullBoardPng(state, false);
}
void BM_SaveScreenshotPng_Fast(benchmark::State& state) {
  SaveFullBoardPng(state, true);
}
BENCHMARK(BM_SaveScreenshotPng_SdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScreenshotPng_Fast)->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the real game, as `--screenshot` makes it: SDL and the
// fonts, the game and its first scene on a fresh save, one frame of the engine, the picture
// drawn and written. (The whole process adds the program's loading and the save on quitting.)
void BM_StartToFirstFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("makiru-bench-start-" + std::to_string(::getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    SdlSession sdl(0);
    FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
    OffscreenCanvas canvas(width, height, fonts);
    Game game({.dataDir = dataDir, .resourceRoot = {}, .randomSeed = 1});
    Engine& engine = game.GetEngine();
    engine.SetScreenSize(width, height);
    engine.Step(1.0 / 60);
    SceneRenderer renderer;
    DrawList list;
    renderer.BuildFrame(engine, width, height, list);
    canvas.Draw(list);
    canvas.SavePng(dataDir / "first.png");
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartToFirstFrame)
    ->Args({450, 975})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace makiru
