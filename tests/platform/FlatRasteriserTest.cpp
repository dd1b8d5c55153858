#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
