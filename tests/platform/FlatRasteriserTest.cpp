#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/render/FlatRasteriser.h"

namespace makiru {
namespace {

// A small picture on black, painted by one rasteriser.
class FlatPicture : public ::testing::Test {
 protected:
  static constexpr int kW = 40, kH = 30;

  void Paint(const DrawList& list) {
    FlatRasteriser painter({pixels.data(), kW, kH, kW});
    painter.Fill(FlatRasteriser::kOpaqueBlack);
    for (const DrawItem& item : list.Items())
      if (const auto* batch = std::get_if<TriangleBatch>(&item)) painter.Paint(*batch);
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kW + x)]; }
  int Count(std::uint32_t pixel) const {
    int n = 0;
    for (const std::uint32_t p : pixels) n += p == pixel ? 1 : 0;
    return n;
  }

  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH);
  const std::uint32_t black = FlatRasteriser::kOpaqueBlack;
  const std::uint32_t red = FlatRasteriser::Pack(255, 0, 0, 255);
};

TEST_F(FlatPicture, ARectangleCoversExactlyItsPixels) {
  DrawList list;
  list.AddRect({2, 3, 4, 5}, {1, 0, 0, 1});
  Paint(list);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
      EXPECT_EQ(At(x, y), inside ? red : black) << x << "," << y;
    }
}

TEST_F(FlatPicture, TrianglesSharingEdgesPaintEveryPixelOnceWithoutGaps) {
  // A translucent fan: a pixel painted twice would come out brighter, one missed stays black.
  std::vector<Vector2> ring;
  for (int i = 0; i < 13; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 13 + 0.1f;
    ring.push_back({20.3f + std::cos(a) * 13.7f, 15.1f + std::sin(a) * 12.2f});
  }
  DrawList list;
  list.AddConvexPolygon(ring, {1, 1, 1, 0.5f});
  Paint(list);
  const std::uint32_t once = At(20, 15);
  EXPECT_NE(once, black);
  EXPECT_EQ(Count(once) + Count(black), kW * kH);
  EXPECT_GT(Count(once), 350);
}

TEST_F(FlatPicture, NothingIsPaintedOutsideTheClip) {
  DrawList list;
  list.SetClip(PixelRect{10.5f, 5, 10, 8});
  list.AddRect({0, 0, kW, kH}, {1, 0, 0, 1});
  Paint(list);
  // The clip is widened to whole pixels: columns 10 to 20, rows 5 to 12.
  EXPECT_EQ(Count(red), 11 * 8);
  EXPECT_EQ(At(10, 5), red);
  EXPECT_EQ(At(20, 12), red);
  EXPECT_EQ(At(21, 12), black);
  EXPECT_EQ(At(9, 5), black);
}

TEST_F(FlatPicture, CornersFarOutsideThePictureAreCutNotWrapped) {
  const float huge = 1e12f, nan = std::numeric_limits<float>::quiet_NaN();
  const Color c{1, 0, 0, 1};
  DrawList list;
  list.AddTriangle({{-huge, -huge}, c}, {{huge, -1}, c}, {{-1, huge}, c});
  Paint(list);
  EXPECT_EQ(Count(red), kW * kH);
  DrawList broken;
  broken.AddTriangle({{nan, 0}, c}, {{10, nan}, c}, {{5, 5}, c});
  Paint(broken);  // must not crash; what it paints is not defined
}

// Which pixels a triangle covers, worked out pixel by pixel: corners cut to whole pixels, a
// pixel centre inside or on a top or left edge, within the corners' box less its last column
// and row.
bool Covers(Vector2 a, Vector2 b, Vector2 c, int px, int py) {
  struct P {
    std::int64_t x, y;
  };
  auto whole = [](Vector2 v) {
    return P{static_cast<std::int64_t>(v.x) * 2, static_cast<std::int64_t>(v.y) * 2};
  };
  const P p[3] = {whole(a), whole(b), whole(c)};
  auto cross = [](P from, P to, std::int64_t x, std::int64_t y) {
    return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
  };
  const std::int64_t area = cross(p[0], p[1], p[2].x, p[2].y);
  if (area == 0) return false;
  const std::int64_t minX = std::min({p[0].x, p[1].x, p[2].x});
  const std::int64_t maxX = std::max({p[0].x, p[1].x, p[2].x});
  const std::int64_t minY = std::min({p[0].y, p[1].y, p[2].y});
  const std::int64_t maxY = std::max({p[0].y, p[1].y, p[2].y});
  const std::int64_t boxX = minX >= 0 ? minX / 2 : -((-minX + 1) / 2);
  const std::int64_t boxY = minY >= 0 ? minY / 2 : -((-minY + 1) / 2);
  if (px < boxX || px >= boxX + (maxX - minX) / 2 || py < boxY || py >= boxY + (maxY - minY) / 2)
    return false;
  const bool clockwise = area > 0;
  for (int e = 0; e < 3; ++e) {
    const P from = p[(e + 1) % 3], to = p[(e + 2) % 3];
    const std::int64_t v = cross(from, to, px * 2 + 1, py * 2 + 1) * (clockwise ? 1 : -1);
    const bool topLeft = clockwise ? (from.y == to.y && from.x < to.x) || to.y < from.y
                                   : (from.y == to.y && to.x < from.x) || from.y < to.y;
    if (v < (topLeft ? 0 : 1)) return false;
  }
  return true;
}

TEST_F(FlatPicture, TrianglesCoverThePixelsTheRuleSaysAtAnySize) {
  // Small, large and huge triangles across the picture, narrow and wide once cut to it: the
  // painter's stepped and gathered runs must cover what the rule covers pixel by pixel.
  std::mt19937 rng(15);
  const float reaches[] = {8, 40, 3000, 2e5f, 3e7f};
  for (const float reach : reaches) {
    std::uniform_real_distribution<float> along(-reach, reach + kW);
    for (int round = 0; round < 60; ++round) {
      // One corner in or near the picture keeps most triangles crossing it.
      const Vector2 a{std::uniform_real_distribution<float>(-4, kW + 4)(rng),
                      std::uniform_real_distribution<float>(-4, kH + 4)(rng)};
      const Vector2 b{along(rng), along(rng)}, c{along(rng), along(rng)};
      DrawList list;
      list.AddTriangle({a, {1, 0, 0, 1}}, {b, {1, 0, 0, 1}}, {c, {1, 0, 0, 1}});
      Paint(list);
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) wrong += (At(x, y) == red) != Covers(a, b, c, x, y) ? 1 : 0;
      EXPECT_EQ(wrong, 0) << "reach " << reach << ", round " << round;
    }
  }
}

TEST_F(FlatPicture, AVerticalGradientChangesDownTheRowsOnly) {
  DrawList list;
  list.AddVerticalGradient({0, 0, kW, kH}, {0, 0, 0, 1}, {1, 1, 1, 1});
  Paint(list);
  for (int y = 0; y < kH; ++y) {
    for (int x = 1; x < kW; ++x) EXPECT_EQ(At(x, y), At(0, y)) << x << "," << y;
    if (y > 0) {
      EXPECT_GE(At(0, y) & 0xFF, At(0, y - 1) & 0xFF) << y;
    }
  }
  EXPECT_LT(At(0, 0) & 0xFF, 10u);
  EXPECT_GT(At(0, kH - 1) & 0xFF, 240u);
}

TEST(ColorByte, IsTheClampedChannelTimes255RoundedAsLroundDoes) {
  auto reference = [](float channel) {
    return static_cast<int>(
        static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
  };
  // Every half step and its nearest neighbours, where rounding can go either way.
  for (int k = -20; k <= 530; ++k) {
    const float half = static_cast<float>(k) / 510.0f;
    for (const float v : {half, std::nextafter(half, -1.0f), std::nextafter(half, 2.0f)})
      ASSERT_EQ(ColorByte(v), reference(v)) << v;
  }
  EXPECT_EQ(ColorByte(std::nanf("")), 0);
}

}  // namespace
}  // namespace makiru
