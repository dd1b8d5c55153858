#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/render/StretchedText.h"
#include "platform/window/FontSet.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {
namespace {

// A text stretched and laid over pixels by StretchedText must be the one SDL's software
// renderer copies: the same glyphs, size, tint and background go through both.
class StretchedTextMatchesSdl : public ::testing::Test {
 protected:
  static constexpr int kW = 120, kH = 90;

  // Glyph words of any alpha; colours too, although SDL_ttf's are white.
  SdlSurface Glyphs(int width, int height, bool white) {
    SdlSurface surface{
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                                   y * surface->pitch);
      for (int x = 0; x < width; ++x) {
        // Mostly empty or full, as glyphs are, with edges in between.
        const int pick = byte(rng);
        const std::uint32_t a = pick < 100 ? 0 : pick < 160 ? 255 : byte(rng);
        const std::uint32_t rgb = white ? 0xFFFFFFu
                                        : static_cast<std::uint32_t>(byte(rng)) << 16 |
                                              static_cast<std::uint32_t>(byte(rng)) << 8 |
                                              static_cast<std::uint32_t>(byte(rng));
        row[x] = a << 24 | rgb;
      }
    }
    return surface;
  }

  // A background of any colour and alpha, the same in both pictures.
  void Background(SDL_Surface& a, SDL_Surface& b) {
    std::uniform_int_distribution<std::uint32_t> word;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t p = word(rng);
        std::memcpy(static_cast<Uint8*>(a.pixels) + y * a.pitch + x * 4, &p, 4);
        std::memcpy(static_cast<Uint8*>(b.pixels) + y * b.pitch + x * 4, &p, 4);
      }
  }

  static int Differing(const SDL_Surface& a, const SDL_Surface& b, std::string& first) {
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint32_t pa = 0, pb = 0;
        std::memcpy(&pa, static_cast<const Uint8*>(a.pixels) + y * a.pitch + x * 4, 4);
        std::memcpy(&pb, static_cast<const Uint8*>(b.pixels) + y * b.pitch + x * 4, 4);
        if (pa != pb && differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    return differing;
  }

  std::mt19937 rng{20261224};
  SdlSession session{0};
};

TEST_F(StretchedTextMatchesSdl, EverySizeTintAndBackground) {
  struct Size {
    int fromW, fromH, toW, toH;
  };
  // Shrunk, grown, both at once, by a hair, to a single pixel, from a single column, and as
  // they are (SDL blends an untinted one of those another way).
  const Size sizes[] = {{40, 20, 37, 18}, {40, 20, 43, 22}, {33, 17, 71, 9}, {50, 30, 51, 30},
                        {50, 30, 50, 29}, {64, 32, 1, 1},   {1, 12, 9, 40},  {97, 45, 119, 89},
                        {40, 20, 40, 20}, {1, 1, 1, 1}};
  const TextTint tints[] = {{255, 255, 255, 255}, {40, 28, 36, 216}, {255, 200, 0, 255},
                            {0, 0, 0, 1},         {12, 250, 99, 0},  {255, 255, 255, 128}};
  for (const Size& size : sizes)
    for (const TextTint& tint : tints)
      for (const bool white : {true, false}) {
        SdlSurface glyphs = Glyphs(size.fromW, size.fromH, white);
        SdlSurface ours{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32)};
        SdlSurface sdl{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32)};
        Background(*ours, *sdl);
        const int x = (kW - size.toW) / 3, y = (kH - size.toH) / 2;

        const bool stretched = size.fromW != size.toW || size.fromH != size.toH;
        const CopyBlend blend =
            stretched || !(tint == TextTint{}) ? CopyBlend::Weighed : CopyBlend::Moved;
        const StretchedText text({static_cast<const std::uint32_t*>(glyphs->pixels), glyphs->w,
                                  glyphs->h, glyphs->pitch / 4},
                                 size.toW, size.toH, tint, blend);
        text.LayOver({static_cast<std::uint32_t*>(ours->pixels), kW, kH, ours->pitch / 4}, x, y,
                     {0, 0, kW, kH});

        SdlRenderer renderer{SDL_CreateSoftwareRenderer(sdl.get())};
        SdlTexture texture{SDL_CreateTextureFromSurface(renderer.get(), glyphs.get())};
        SDL_SetTextureColorMod(texture.get(), tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture.get(), tint.a);
        const SDL_Rect to{x, y, size.toW, size.toH};
        ASSERT_EQ(SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &to), 0);
        SDL_RenderFlush(renderer.get());

        std::string first;
        EXPECT_EQ(Differing(*ours, *sdl, first), 0)
            << size.fromW << "x" << size.fromH << " to " << size.toW << "x" << size.toH << ", tint "
            << int{tint.r} << "," << int{tint.g} << "," << int{tint.b} << "," << int{tint.a}
            << (white ? ", white" : ", coloured") << ": first at " << first;
      }
}

// Whole texts through the offscreen canvas, which lays over the copies SDL would stretch in
// place and leaves SDL the others: the picture must be SDL's wherever a text falls.
TEST_F(StretchedTextMatchesSdl, TextsOfAPictureWhereverTheyFall) {
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas flat{kW, kH, fonts, OffscreenPainter::Flat};
  OffscreenCanvas sdl{kW, kH, fonts, OffscreenPainter::Sdl};
  struct Place {
    const char* what;
    PixelRect box;
    std::optional<PixelRect> clip;
    bool againstTheEnd = false;  // aligned to the box's right and bottom edges
    float pixelHeight = 0;       // 0: any
  };
  // Inside, on each edge, over the edges, outside; in a clip that holds it or cuts it.
  const Place places[] = {
      {"inside", {10, 10, 100, 70}, std::nullopt},
      {"at the top-left corner", {0, 0, 0, 0}, std::nullopt},
      {"over the left edge", {-30, 20, 60, 40}, std::nullopt},
      {"over the bottom-right corner", {90, 70, 60, 40}, std::nullopt},
      {"against the right and bottom edges", {0, 0, kW, kH}, std::nullopt, true},
      {"against a clip's right and bottom edges", {0, 0, 100, 70}, PixelRect{0, 0, 100, 70}, true},
      {"many times the picture's size", {-200, -200, 520, 490}, std::nullopt, false, 300},
      {"a trillion pixels away", {1e12f, -1e12f, 10, 10}, std::nullopt},
      {"far outside", {400, 400, 10, 10}, std::nullopt},
      {"inside a clip that holds it", {30, 30, 60, 30}, PixelRect{5, 5, 110, 80}},
      {"cut by a clip", {10, 10, 100, 70}, PixelRect{50.5f, 20, 30, 25.5f}},
  };
  std::uniform_real_distribution<float> height(6, 60), unit(0, 1), nudge(-0.5f, 0.5f);
  for (const Place& place : places)
    for (int round = 0; round < 12; ++round) {
      DrawList list;
      list.AddVerticalGradient({0, 0, kW, kH}, {unit(rng), unit(rng), unit(rng), 1},
                               {unit(rng), unit(rng), unit(rng), 1});
      list.SetClip(place.clip);
      for (int i = 0; i < 3; ++i) {
        TextItem text;
        text.text = i == 2 ? "Two\nlines" : round % 2 ? "$1.25K" : "SPEED";
        text.box = {place.box.x + nudge(rng), place.box.y + nudge(rng), place.box.width,
                    place.box.height};
        // Some at a size a font is opened at, where SDL copies without stretching.
        text.pixelHeight = place.pixelHeight > 0 ? place.pixelHeight
                           : round % 4 == 3      ? 24.0f
                                                 : height(rng);
        // White as most of the game's texts are (SDL blends those another way), or tinted;
        // opaque or not.
        const float alpha = round % 3 ? 1.0f : unit(rng);
        text.color =
            (round + i) % 2 ? Color{1, 1, 1, alpha} : Color{unit(rng), unit(rng), unit(rng), alpha};
        text.outline = i != 1;
        text.bold = round % 2 == 0;
        text.horizontal = place.againstTheEnd ? TextAlign::End : static_cast<TextAlign>(i);
        if (place.againstTheEnd) text.vertical = TextAlign::End;
        list.AddText(text);
      }
      flat.Draw(list);
      sdl.Draw(list);
      std::string first;
      EXPECT_EQ(Differing(flat.Surface(), sdl.Surface(), first), 0)
          << place.what << ", round " << round << ": first at " << first;
    }
}

}  // namespace
}  // namespace makiru
