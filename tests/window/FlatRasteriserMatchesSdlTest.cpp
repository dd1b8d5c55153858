#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "platform/render/DrawList.h"
#include "platform/window/FontSet.h"
#include "platform/window/OffscreenCanvas.h"

namespace makiru {
namespace {

// The offscreen painter must paint what SDL's software renderer paints, to the pixel: the same
// draw list goes through both and every pixel is compared.
class FlatMatchesSdl : public ::testing::Test {
 protected:
  static constexpr int kW = 96, kH = 80;

  // Pixels that differ, with the first of them named.
  void ExpectSamePicture(const DrawList& list, const std::string& what) {
    flat.Draw(list);
    sdl.Draw(list);
    const SDL_Surface& a = flat.Surface();
    const SDL_Surface& b = sdl.Surface();
    int differing = 0;
    std::string first;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint32_t pa = 0, pb = 0;
        std::memcpy(&pa, static_cast<const Uint8*>(a.pixels) + y * a.pitch + x * 4, 4);
        std::memcpy(&pb, static_cast<const Uint8*>(b.pixels) + y * b.pitch + x * 4, 4);
        if (pa == pb) continue;
        if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(differing, 0) << what << ": first at " << first;
  }

  float Coordinate(float reach) {
    return std::uniform_real_distribution<float>(-reach * 0.2f, reach * 1.2f)(rng);
  }
  Color AnyColor(bool opaque) {
    std::uniform_real_distribution<float> channel(0, 1);
    return {channel(rng), channel(rng), channel(rng), opaque ? 1.0f : channel(rng)};
  }
  DrawVertex Corner(Color color) { return {{Coordinate(kW), Coordinate(kH)}, color}; }

  std::mt19937 rng{20261224};
  SdlSession session{0};
  FontSet fonts = FontSet::Open(FontSet::DefaultFolder());
  OffscreenCanvas flat{kW, kH, fonts, OffscreenPainter::Flat};
  OffscreenCanvas sdl{kW, kH, fonts, OffscreenPainter::Sdl};
};

TEST_F(FlatMatchesSdl, RandomTrianglesOfEveryKind) {
  // Each kind of triangle, many times over, on top of one another and sometimes clipped.
  const std::pair<const char*, std::function<void(DrawList&)>> kinds[] = {
      {"opaque",
       [&](DrawList& l) {
         const Color c = AnyColor(true);
         l.AddTriangle(Corner(c), Corner(c), Corner(c));
       }},
      {"translucent",
       [&](DrawList& l) {
         const Color c = AnyColor(false);
         l.AddTriangle(Corner(c), Corner(c), Corner(c));
       }},
      {"opaque gradient",
       [&](DrawList& l) {
         l.AddTriangle(Corner(AnyColor(true)), Corner(AnyColor(true)), Corner(AnyColor(true)));
       }},
      {"translucent gradient",
       [&](DrawList& l) {
         l.AddTriangle(Corner(AnyColor(false)), Corner(AnyColor(false)), Corner(AnyColor(false)));
       }},
      {"thin sliver",
       [&](DrawList& l) {
         const Color c = AnyColor(false);
         const DrawVertex a = Corner(c);
         l.AddTriangle(a, {{a.position.x + 0.7f, a.position.y + 30}, c}, Corner(c));
       }},
      {"reaching far outside",
       [&](DrawList& l) {
         // Cut to a few columns of the picture or to many, with edge functions too large for
         // 32 bits.
         const Color c = AnyColor(false);
         l.AddTriangle({{-20000 + Coordinate(kW), Coordinate(kH)}, c},
                       {{Coordinate(24), -20000 + Coordinate(kH)}, c}, Corner(c));
       }},
  };
  for (const auto& [name, add] : kinds) {
    for (int round = 0; round < 20; ++round) {
      DrawList list;
      for (int i = 0; i < 30; ++i) {
        if (i % 10 == 9)
          list.SetClip(PixelRect{Coordinate(kW), Coordinate(kH), Coordinate(kW) * 0.6f,
                                 Coordinate(kH) * 0.6f});
        add(list);
      }
      ExpectSamePicture(list, std::string(name) + " round " + std::to_string(round));
    }
  }
}

TEST_F(FlatMatchesSdl, PairsOfTrianglesThatMakeRectanglesOrAlmostDo) {
  // SDL fills two triangles that make an upright one-coloured rectangle as a rectangle, with
  // its own rounding: rectangles, gradients, polygons with a rectangle's four corners, and
  // quads that are not upright must all come out the same.
  for (int round = 0; round < 40; ++round) {
    DrawList list;
    std::uniform_real_distribution<float> size(0.0f, 50.0f);
    for (int i = 0; i < 12; ++i) {
      const PixelRect r{Coordinate(kW), Coordinate(kH), size(rng) * (i % 5 == 0 ? 0.01f : 1.0f),
                        size(rng)};
      const Color c = AnyColor(i % 3 == 0);
      switch (i % 4) {
        case 0:
          list.AddRect(r, c);
          break;
        case 1:
          list.AddVerticalGradient(r, c, AnyColor(false));
          break;
        case 2:
          list.AddConvexPolygon({{r.x, r.y},
                                 {r.x + r.width, r.y},
                                 {r.x + r.width, r.y + r.height},
                                 {r.x, r.y + r.height}},
                                c);
          break;
        default:
          list.AddConvexPolygon({{r.x, r.y},
                                 {r.x + r.width, r.y + 3},
                                 {r.x + r.width, r.y + r.height},
                                 {r.x, r.y + r.height}},
                                c);
          break;
      }
    }
    ExpectSamePicture(list, "round " + std::to_string(round));
  }
}

TEST_F(FlatMatchesSdl, TextsBetweenTrianglesKeepTheirPlaceInTheOrder) {
  DrawList list;
  list.AddRect({0, 0, kW, kH}, {0.2f, 0.4f, 0.8f, 1});
  TextItem price;
  price.text = "$12";
  price.box = {0, 0, kW, kH};
  price.pixelHeight = 40;
  price.outline = true;
  list.AddText(price);
  list.AddRect({10, 10, 30, 30}, {1, 0.5f, 0, 0.6f});
  list.SetClip(PixelRect{40, 0, 30, kH});
  TextItem tap;
  tap.text = "Tap";
  tap.box = {0, 40, kW, 40};
  tap.pixelHeight = 24;
  tap.bold = true;
  list.AddText(tap);
  ExpectSamePicture(list, "texts");
}

}  // namespace
}  // namespace makiru
