/*
 * Checks how sprite patterns are loaded from JSON files and cut into coloured polygons. The
 * fixture gives each test its own resource root with a Sprites folder, and the test writes its
 * files there before loading the book. Bad entries must be missing from the book and named on the
 * console, without costing the good ones beside them. The stripe test needs no files and works on
 * a sprite built in memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Console.h"
#include "platform/Resources.h"
#include "platform/render/SpriteBook.h"

namespace makiru {
namespace {

class SpriteBookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs that go on at the same time from sharing, or
    // deleting, each other's folder.
    root = std::filesystem::path(::testing::TempDir()) /
           ("sprites-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "Sprites");
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a test loads it.
    std::ofstream(root / "Sprites" / name) << text;
  }
  std::filesystem::path root;
};

TEST_F(SpriteBookFiles, ReadsEveryPatternAndLeavesOutBadEntriesWithAMessage) {
  Write("Flags.json",
        R"({"Flags/fr": {"pattern": "Vertical", "colors": [[0, 0, 1], [1, 1, 1], [1, 0, 0]]},
            "Flags/xx": {"pattern": "Spiral", "colors": [[0, 0, 0]]},
            "Flags/nn": {"pattern": "Disc", "colors": []}})");
  Write("Badges.json", R"({"Badge/gold": {"pattern": "Disc", "colors": [[1, 0.8, 0.2, 0.5]]}})");
  Console::Capture capture;
  const SpriteBook book = SpriteBook::Load(Resources(root));
  const PatternSprite* fr = book.Find("Flags/fr");
  ASSERT_NE(fr, nullptr);
  EXPECT_EQ(fr->pattern, SpritePattern::Vertical);
  ASSERT_EQ(fr->colors.size(), 3u);
  EXPECT_EQ(fr->colors[2], (Color{1, 0, 0, 1}));
  ASSERT_NE(book.Find("Badge/gold"), nullptr);
  EXPECT_EQ(book.Find("Badge/gold")->colors[0].a, 0.5f);
  EXPECT_EQ(book.Find("Flags/xx"), nullptr);
  EXPECT_EQ(book.Find("Flags/nn"), nullptr);
  int reported = 0;
  // A line counts once even if it names both bad entries, so a total of 2 needs a separate message
  // for each.
  for (const ConsoleLine& line : capture.Lines())
    if (line.text.find("\"Flags/xx\"") != std::string::npos ||
        line.text.find("\"Flags/nn\"") != std::string::npos)
      ++reported;
  EXPECT_EQ(reported, 2);
}

TEST(PatternPieces, StripesShareTheRectangleAndTakeTheirColours) {
  const PatternSprite tricolour{SpritePattern::Vertical,
                                {{0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}}};
  const auto pieces = PatternPieces(tricolour, {0, 0, 300, 200});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].tint, (Color{1, 1, 1, 1}));
  // The bounds start far outside the rectangle, so the first point replaces both. Three stripes
  // over a width of 300 are 100 wide, which puts the middle one from 100 to 200.
  float left = 1e9f, right = -1e9f;
  for (const Vector2 p : pieces[1].polygon) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
  }
  EXPECT_FLOAT_EQ(left, 100);
  EXPECT_FLOAT_EQ(right, 200);
}

}  // namespace
}  // namespace makiru
