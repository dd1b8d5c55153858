#include <gtest/gtest.h>

#include "platform/window/Letterbox.h"

namespace makiru {
namespace {

struct LetterboxCase {
  int width;
  int height;
  Viewport expected;
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

// The largest rectangle of the design aspect that fits, centred; an area within a pixel of the
// design aspect is used whole.
TEST_P(LetterboxTest, TheScreenIsTheLargestCentredPortraitThatFits) {
  const LetterboxCase& c = GetParam();
  const Viewport viewport = Letterbox(c.width, c.height);
  EXPECT_EQ(viewport, c.expected) << c.width << "x" << c.height << " gives " << viewport.x << ","
                                  << viewport.y << " " << viewport.width << "x" << viewport.height;
  EXPECT_LE(viewport.x + viewport.width, c.width);
  EXPECT_LE(viewport.y + viewport.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LetterboxTest,
    ::testing::Values(LetterboxCase{1125, 2436, {0, 0, 1125, 2436}},  // the design size
                      LetterboxCase{450, 975, {0, 0, 450, 975}},      // a pixel off: whole
                      LetterboxCase{426, 922, {0, 0, 426, 922}},
                      LetterboxCase{900, 600, {311, 0, 277, 600}},  // landscape: side bars
                      LetterboxCase{1280, 1024, {403, 0, 473, 1024}},
                      LetterboxCase{600, 1024, {63, 0, 473, 1024}},  // wide portrait
                      LetterboxCase{400, 2000, {0, 567, 400, 866}},  // tall: bars above, below
                      LetterboxCase{1, 1000, {0, 499, 1, 2}},
                      LetterboxCase{1000, 1, {499, 0, 1, 1}}));

TEST(Letterbox, AnEmptyAreaHasAnEmptyScreen) {
  EXPECT_EQ(Letterbox(0, 600), Viewport{});
  EXPECT_EQ(Letterbox(900, -1), Viewport{});
}

TEST(Letterbox, ContainsTheScreensPixelsOnly) {
  const Viewport viewport{311, 0, 277, 600};
  EXPECT_TRUE(viewport.Contains(311, 0));
  EXPECT_TRUE(viewport.Contains(587.5f, 599.5f));
  EXPECT_FALSE(viewport.Contains(310.9f, 300));
  EXPECT_FALSE(viewport.Contains(588, 300));
}

}  // namespace
}  // namespace makiru
