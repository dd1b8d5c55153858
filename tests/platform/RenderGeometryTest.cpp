/*
 * Checks the geometry behind the drawing: clipping, depth order, draw batching, meshes, sprite
 * outlines and sky colours. The polygon tests clip shapes against a ten by ten square and compare
 * areas, so they don't depend on which corner a result starts from. The batching tests read
 * vertices back out of a DrawList, three per triangle in painting order. The rest compare bounds,
 * counts or colours with fixed expectations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/DepthSortedTriangles.h"
#include "platform/render/PolygonClip.h"
#include "platform/render/ShapeMesh.h"
#include "platform/render/SkyPalette.h"
#include "platform/render/SpriteShapes.h"

namespace makiru {
namespace {

// Sums the cross products of neighbouring corners (the shoelace formula), with the modulo joining
// the last corner back to the first. Taking the absolute value makes clockwise and anticlockwise
// polygons measure alike, and an empty polygon gives 0 because the loop never runs.
float Area(const std::vector<Vector2>& polygon) {
  float area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::fabs(area) * 0.5f;
}

const std::vector<Vector2> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PolygonClip, KeepsTheOverlapOfTwoConvexPolygons) {
  const std::vector<Vector2> right{{5, -5}, {20, -5}, {20, 20}, {5, 20}};
  // The shapes share x from 5 to 10 and y from 0 to 10, so 5 * 10 = 50.
  EXPECT_NEAR(Area(ClipConvex(kSquare, right)), 50, 1e-3);
  // Clockwise clip polygons cut the same.
  const std::vector<Vector2> reversed(right.rbegin(), right.rend());
  EXPECT_NEAR(Area(ClipConvex(kSquare, reversed)), 50, 1e-3);
  EXPECT_TRUE(ClipConvex(kSquare, {{20, 20}, {30, 20}, {30, 30}}).empty());
}

TEST(PolygonClip, PieSlicesCoverTheFilledShareOfARectangle) {
  const Vector2 center{5, 5};
  // Each pair is a fill share and the area it should cover of the square's 100, so a quarter turn
  // covers 25.
  const float cases[][2] = {{0.25f, 25}, {0.5f, 50}, {0.75f, 75}, {1.0f, 100}};
  for (const auto& [fill, area] : cases) {
    float covered = 0;
    // The radius is the distance from the centre to a corner, sqrt(5² + 5²) = sqrt(50), so that a
    // full turn can reach the corners. Areas are summed slice by slice, so overlapping slices
    // would push the total over the expected share.
    for (const auto& slice : PieSlices(center, std::sqrt(50.0f), -kPi / 2, 2 * kPi * fill))
      covered += Area(ClipConvex(kSquare, slice));
    EXPECT_NEAR(covered, area, 0.05f) << "fill " << fill;
  }
}

TEST(DepthSortedTriangles, PaintsTheFarthestFirstAndKeepsTiesInOrder) {
  DepthSortedTriangles world;
  const Color near{1, 0, 0, 1}, far{0, 1, 0, 1}, tie{0, 0, 1, 1};
  world.Add({0, 0}, {1, 0}, {0, 1}, near, 1);
  world.Add({0, 0}, {1, 0}, {0, 1}, far, 9);
  world.Add({0, 0}, {1, 0}, {0, 1}, tie, 1);
  DrawList list;
  world.WriteTo(list);
  // Three triangles added one by one must come out as a single batch of nine vertices, so vertices
  // 0, 3 and 6 each begin a triangle and tell by their colour which one it is.
  ASSERT_EQ(list.Items().size(), 1u);
  const auto& vertices = std::get<TriangleBatch>(list.Items()[0]).vertices;
  ASSERT_EQ(vertices.size(), 9u);
  EXPECT_EQ(vertices[0].color, far);
  EXPECT_EQ(vertices[3].color, near);
  EXPECT_EQ(vertices[6].color, tie);
  // Writing also empties the collection, so the same object can gather the next set of triangles.
  EXPECT_EQ(world.Size(), 0u);
}

TEST(DepthSortedTriangles, OrdersDepthsOfEitherSignAndTakesBothZerosAsATie) {
  // Depths behind a depth bias go negative; both zeros are one depth, kept in order of coming.
  const float depths[] = {-0.0f, 2.5f, -3.0f, 0.0f, -0.25f, 1e-30f, 40.0f, -1e-30f};
  // Each number is an index into depths, farthest first: 40, 2.5, 1e-30, then -0.0 and 0.0 in the
  // order they were added, then -1e-30, -0.25 and -3. Comparing raw float bits would split the two
  // zeros and misplace the negatives.
  const int expected[] = {6, 1, 5, 0, 3, 7, 4, 2};
  DepthSortedTriangles world;
  for (int i = 0; i < 8; ++i)
    world.Add({static_cast<float>(i), 0}, {1, 0}, {0, 1}, Color::White(), depths[i]);
  DrawList list;
  world.WriteTo(list);
  const auto& vertices = std::get<TriangleBatch>(list.Items()[0]).vertices;
  ASSERT_EQ(vertices.size(), 24u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(vertices[i * 3].position.x, static_cast<float>(expected[i])) << "place " << i;
}

TEST(DrawList, StartsANewBatchWhenTheClipChanges) {
  DrawList list;
  list.AddRect({0, 0, 1, 1}, Color::White());
  list.AddRect({0, 0, 2, 2}, Color::White());
  list.SetClip(PixelRect{0, 0, 5, 5});
  list.AddRect({0, 0, 3, 3}, Color::White());
  ASSERT_EQ(list.Items().size(), 2u);
  // A rectangle is two triangles, or 6 vertices, so the two drawn before the clip change share a
  // batch of 12. The third brings the total to 6 triangles.
  EXPECT_EQ(std::get<TriangleBatch>(list.Items()[0]).vertices.size(), 12u);
  EXPECT_EQ(std::get<TriangleBatch>(list.Items()[1]).clip, (PixelRect{0, 0, 5, 5}));
  EXPECT_EQ(list.TriangleCount(), 6u);
}

TEST(DrawList, AClearedListFilledAgainHoldsWhatAFreshOneHolds) {
  // Frames of a different make-up one after the other, each drawn into the same list: what it
  // keeps of earlier frames must never show.
  auto frame = [](DrawList& list, int batches) {
    for (int b = 0; b < batches; ++b) {
      // Odd batches get a clip whose width depends on b and even ones get none, so the clip
      // changes at each step and a stale one would show up in the comparison.
      list.SetClip(b % 2 ? std::optional<PixelRect>(PixelRect{0, 0, 9.0f + b, 9}) : std::nullopt);
      list.AddRect({static_cast<float>(b), 0, 1, 1}, {0.1f * static_cast<float>(b), 0, 0, 1});
      // The returned pointer gives room for b * 3 corners that the caller fills in. For b = 0
      // nothing is requested and the loop below writes nothing.
      DrawVertex* corners = list.AddTriangles(static_cast<std::size_t>(b));
      for (int i = 0; i < b * 3; ++i) corners[i] = {{static_cast<float>(i), 1}, Color::White()};
      EXPECT_EQ(list.AddTriangles(0), nullptr);
      if (b == 1) {
        TextItem text;
        text.text = "$12";
        list.AddText(text);
      }
    }
  };
  auto same = [](const DrawList& a, const DrawList& b) {
    if (a.Items().size() != b.Items().size()) return false;
    for (std::size_t i = 0; i < a.Items().size(); ++i) {
      const auto* x = std::get_if<TriangleBatch>(&a.Items()[i]);
      const auto* y = std::get_if<TriangleBatch>(&b.Items()[i]);
      if (!x || !y) {
        // If just one side is a batch, the test stops at x || y before std::get<TextItem>, which
        // would throw on an item holding a batch. Two text items are compared by their text.
        if (x || y ||
            std::get<TextItem>(a.Items()[i]).text != std::get<TextItem>(b.Items()[i]).text)
          return false;
        continue;
      }
      if (x->clip != y->clip || x->vertices.size() != y->vertices.size()) return false;
      for (std::size_t v = 0; v < x->vertices.size(); ++v)
        if (!(x->vertices[v].position == y->vertices[v].position) ||
            !(x->vertices[v].color == y->vertices[v].color))
          return false;
    }
    return true;
  };
  DrawList kept;
  // The sizes shrink, drop to zero and grow again, so leftovers from a longer frame and storage
  // reused by a later one are both put to the test.
  for (const int batches : {5, 2, 0, 7, 3}) {
    kept.Clear();
    frame(kept, batches);
    DrawList fresh;
    frame(fresh, batches);
    EXPECT_TRUE(same(kept, fresh)) << batches << " batches";
  }
}

TEST(ShapeMesh, ClosedShapesFillTheUnitBoxAndFlatOnesLieInXz) {
  for (const Shape shape : {Shape::Box, Shape::Cylinder, Shape::Cone, Shape::Sphere}) {
    const ShapeMesh mesh = BuildShapeMesh(shape, 16);
    EXPECT_FALSE(mesh.twoSided);
    // The starting values lie past the opposite ends of the unit box, so the first vertex replaces
    // top and bottom. Side starts at 0 because it collects absolute distances from the middle.
    float top = -1, bottom = 1, side = 0;
    for (const auto& t : mesh.triangles)
      for (const Vector3 p : t) {
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        side = std::max(side, std::fabs(p.x));
      }
    EXPECT_FLOAT_EQ(top, 0.5f) << static_cast<int>(shape);
    EXPECT_FLOAT_EQ(bottom, -0.5f) << static_cast<int>(shape);
    EXPECT_NEAR(side, 0.5f, 1e-5) << static_cast<int>(shape);
  }
  for (const Shape shape : {Shape::Quad, Shape::Disc}) {
    const ShapeMesh mesh = BuildShapeMesh(shape, 16);
    EXPECT_TRUE(mesh.twoSided);
    for (const auto& t : mesh.triangles)
      for (const Vector3 p : t) EXPECT_EQ(p.y, 0);
  }
  // A disc has one triangle per segment, so 16 segments give 16.
  EXPECT_EQ(BuildShapeMesh(Shape::Disc, 16).triangles.size(), 16u);
}

TEST(SpriteShapes, NamesMapToShapesByTheWordsTheyContain) {
  // Names containing several words show which one counts: "Currency/Cash" is a coin while
  // "CurrencyBar" is a pill, so "Currency" must not decide the shape by itself. Upper and lower
  // case are both accepted, as in "StarBig" and "coin_icon".
  const std::pair<const char*, SpriteKind> cases[] = {
      {"", SpriteKind::Rect},
      {"UI/TutorialHand", SpriteKind::Hand},
      {"coin_icon", SpriteKind::Coin},
      {"Currency/Cash", SpriteKind::Coin},
      {"StarBig", SpriteKind::Star},
      {"Circle", SpriteKind::Ellipse},
      {"ProgressBarFill", SpriteKind::Pill},
      {"CurrencyBar", SpriteKind::Pill},
      {"UpgradeButton", SpriteKind::Button},
      {"PanelBackground", SpriteKind::Rounded},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(SpriteKindOf(name), kind) << name;
}

TEST(SpriteShapes, EveryPieceStaysInsideItsRectangle) {
  // Wide and away from the origin, x from 10 to 310 and y from 20 to 140, so a piece that ignores
  // the offset or mixes up the two sides falls outside.
  const PixelRect rect{10, 20, 300, 120};
  for (const char* name :
       {"", "hand", "coin", "star", "arrow", "lock", "circle", "bar", "button", "panel"}) {
    const auto pieces = SpritePieces(name, rect);
    ASSERT_FALSE(pieces.empty()) << name;
    for (const SpritePiece& piece : pieces)
      for (const Vector2 p : piece.polygon) {
        EXPECT_GE(p.x, rect.x - 0.01f) << name;
        EXPECT_LE(p.x, rect.x + rect.width + 0.01f) << name;
        EXPECT_GE(p.y, rect.y - 0.01f) << name;
        EXPECT_LE(p.y, rect.y + rect.height + 0.01f) << name;
      }
  }
  // A rectangle without width gives no pieces at all, rather than flat ones.
  EXPECT_TRUE(SpritePieces("button", {0, 0, 0, 10}).empty());
}

TEST(SkyPalette, NumberedSkiesCycleAndEveryNameIsStable) {
  EXPECT_EQ(SkyFor("Sky_1").top, SkyFor("").top);
  EXPECT_NE(SkyFor("Sky_1").top, SkyFor("Sky_2").top);
  EXPECT_NE(SkyFor("Sky_2").top, SkyFor("Sky_3").top);
  EXPECT_EQ(SkyFor("Sky_7").top, SkyFor("Sky_1").top);  // six skies, then round again
  EXPECT_EQ(SkyFor("Evening").bottom, SkyFor("Evening").bottom);
}

}  // namespace
}  // namespace makiru
