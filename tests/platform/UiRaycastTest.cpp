/*
 * Checks which graphic a screen point hits and the order and data of the draw list. The scenes are
 * stacks of overlapping rectangles, where one canvas unit is one pixel, so each expected hit
 * follows from simple coordinates. Canvas order decides first, then hierarchy order within a
 * canvas, while flags, groups and masks take candidates away and let the point fall through to
 * whatever lies beneath. Most checks change one property and ask again directly, with no frame
 * stepped in between, so they also require such changes to take effect at once.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

using testing::HitName;
using testing::ImageAt;
using testing::PixelCanvas;
using testing::SmallScreen;

class UiRaycast : public ::testing::Test {
 protected:
  Engine engine{SmallScreen()};
};

TEST_F(UiRaycast, TheGraphicDrawnLastOnTheHighestCanvasIsHit) {
  Canvas& top = PixelCanvas(engine, "Top", 10);
  Canvas& bottom = PixelCanvas(engine, "Bottom", 0);  // enabled later, but a lower order
  ImageAt(engine, bottom, "Background", {0, 0, 450, 975});
  Image& panel = ImageAt(engine, top, "Panel", {100, 100, 200, 200});
  // Child areas add up: the panel starts at {100, 100}, so the icon covers {150, 150} to {200,
  // 200} on screen. The panel ends at 300 and Overlap begins at 250, so {275, 275} lies in both.
  ImageAt(engine, panel, "Icon", {50, 50, 50, 50});
  ImageAt(engine, top, "Overlap", {250, 250, 100, 100});

  EXPECT_EQ(HitName(engine, {10, 10}), "Background");
  EXPECT_EQ(HitName(engine, {120, 120}), "Panel");
  EXPECT_EQ(HitName(engine, {160, 160}), "Icon") << "a child is drawn over its parent";
  EXPECT_EQ(HitName(engine, {275, 275}), "Overlap") << "a later sibling over an earlier one";
  EXPECT_EQ(HitName(engine, {320, 320}), "Overlap");

  // Moves the whole canvas below Bottom, whose background fills the screen and now covers the icon
  // as well.
  top.SetSortingOrder(-1);
  EXPECT_EQ(HitName(engine, {160, 160}), "Background");
}

TEST_F(UiRaycast, EqualSortingOrdersPutTheCanvasEnabledLaterOnTop) {
  Canvas& first = PixelCanvas(engine, "First");
  Canvas& second = PixelCanvas(engine, "Second");
  ImageAt(engine, first, "A", {0, 0, 100, 100});
  ImageAt(engine, second, "B", {0, 0, 100, 100});
  EXPECT_EQ(HitName(engine, {50, 50}), "B");

  // Disabling and enabling again counts as being enabled last, so First moves above Second without
  // any change of sorting order.
  first.SetEnabled(false);
  first.SetEnabled(true);
  EXPECT_EQ(HitName(engine, {50, 50}), "A");
}

TEST_F(UiRaycast, GraphicsThatCannotBeHitLetThePointerThrough) {
  Canvas& canvas = PixelCanvas(engine, "Canvas");
  ImageAt(engine, canvas, "Below", {0, 0, 200, 200});
  Image& above = ImageAt(engine, canvas, "Above", {0, 0, 200, 200});
  EXPECT_EQ(HitName(engine, {100, 100}), "Above");

  above.SetColor(Color::Clear());
  EXPECT_EQ(HitName(engine, {100, 100}), "Above") << "transparency does not stop hits";

  above.SetRaycastTarget(false);
  EXPECT_EQ(HitName(engine, {100, 100}), "Below");
  // Each switch is turned back before the next is tried, so every miss below has a single cause.
  above.SetRaycastTarget(true);

  above.SetEnabled(false);
  EXPECT_EQ(HitName(engine, {100, 100}), "Below");
  above.SetEnabled(true);

  above.GetGameObject().SetActive(false);
  EXPECT_EQ(HitName(engine, {100, 100}), "Below");
  above.GetGameObject().SetActive(true);

  // No frame is stepped after this call, so the object must stop being hit as soon as its
  // destruction is requested.
  engine.Destroy(above.GetGameObject());
  EXPECT_EQ(HitName(engine, {100, 100}), "Below") << "an object being destroyed is not hit";
}

TEST_F(UiRaycast, ACanvasGroupThatDoesNotBlockRaycastsLetsTheWholeSubtreeThrough) {
  Canvas& under = PixelCanvas(engine, "Under", 0);
  Canvas& over = PixelCanvas(engine, "Over", 1);
  ImageAt(engine, under, "Game", {0, 0, 450, 975});
  Image& dim = ImageAt(engine, over, "Dim", {0, 0, 450, 975});
  ImageAt(engine, dim, "Popup", {100, 100, 100, 100});
  auto& group = dim.GetGameObject().AddComponent<CanvasGroup>();

  EXPECT_EQ(HitName(engine, {150, 150}), "Popup");
  group.SetBlocksRaycasts(false);
  EXPECT_EQ(HitName(engine, {150, 150}), "Game");
  EXPECT_EQ(HitName(engine, {10, 10}), "Game");

  // The group still has raycast blocking turned off here; disabling the component alone brings the
  // popup back.
  group.SetEnabled(false);
  EXPECT_EQ(HitName(engine, {150, 150}), "Popup") << "a disabled group has no effect";
  group.SetEnabled(true);

  // An inner group that ignores its parents decides for its own subtree.
  group.SetBlocksRaycasts(false);
  // The new group is left at its default of blocking raycasts, so the popup is hit again while the
  // dim image around it still lets the pointer through.
  auto& own = dim.GetTransform().Find("Popup")->GetGameObject().AddComponent<CanvasGroup>();
  own.SetIgnoreParentGroups(true);
  EXPECT_EQ(HitName(engine, {150, 150}), "Popup");
  EXPECT_EQ(HitName(engine, {10, 10}), "Game");
}

TEST_F(UiRaycast, MasksClipHitsOfTheirDescendants) {
  Canvas& canvas = PixelCanvas(engine, "Canvas");
  ImageAt(engine, canvas, "Background", {0, 0, 450, 975});
  Image& viewport = ImageAt(engine, canvas, "Viewport", {100, 100, 100, 100});
  auto& mask = viewport.GetGameObject().AddComponent<Mask>();
  Image& inner = ImageAt(engine, viewport, "Inner", {50, 50, 50, 50});
  auto& innerMask = inner.GetGameObject().AddComponent<Mask>();
  // On screen the viewport covers 100 to 200 on both axes, the inner mask 150 to 200 and the
  // content 50 to 450. The content therefore contains every point tested below, and a miss comes
  // from clipping alone.
  ImageAt(engine, inner, "Content", {-100, -100, 400, 400});  // far larger than both masks

  EXPECT_EQ(HitName(engine, {175, 175}), "Content") << "inside both masks";
  EXPECT_EQ(HitName(engine, {120, 120}), "Viewport") << "inside the outer mask only";
  EXPECT_EQ(HitName(engine, {250, 250}), "Background") << "outside both";

  innerMask.SetEnabled(false);
  EXPECT_EQ(HitName(engine, {120, 120}), "Content");
  // Hiding the mask's graphic does not stop it from clipping: {250, 250} lies inside the content
  // but still outside the viewport.
  mask.SetShowMaskGraphic(false);
  EXPECT_EQ(HitName(engine, {250, 250}), "Background");
  // At half size the viewport covers 100 to 150 and the content 75 to 275, so {120, 120} is inside
  // both while {160, 160} is clipped.
  viewport.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(HitName(engine, {120, 120}), "Content") << "the mask scales about its corner pivot";
  EXPECT_EQ(HitName(engine, {160, 160}), "Background");
}

TEST_F(UiRaycast, ANestedCanvasOverridingSortingFormsItsOwnLayer) {
  Canvas& low = PixelCanvas(engine, "Low", 0);
  Canvas& middle = PixelCanvas(engine, "Middle", 5);
  Image& row = ImageAt(engine, low, "Row", {0, 0, 200, 200});
  ImageAt(engine, middle, "Sheet", {0, 0, 450, 975});
  // The badge has a rectangle but no graphic, so it cannot be hit itself. At {75, 75}, beyond the
  // star's 50 pixels, the pointer reaches the sheet.
  GameObject& badge = testing::Element(engine, row, "Badge", {0, 0, 100, 100});
  auto& nested = badge.AddComponent<Canvas>();
  ImageAt(engine, nested, "Star", {0, 0, 50, 50});

  EXPECT_EQ(HitName(engine, {25, 25}), "Sheet") << "without override it is part of Low";
  nested.SetOverrideSorting(true);
  // Order 9 beats the sheet's canvas at 5, although the parent canvas stays at 0.
  nested.SetSortingOrder(9);
  EXPECT_EQ(HitName(engine, {25, 25}), "Star");
  EXPECT_EQ(HitName(engine, {75, 75}), "Sheet");
}

TEST_F(UiRaycast, TheDrawListIsInLayerAndHierarchyOrderWithGroupAlphaAndClips) {
  Canvas& front = PixelCanvas(engine, "Front", 2);
  Canvas& back = PixelCanvas(engine, "Back", 1);
  Image& panel = ImageAt(engine, front, "Panel", {100, 100, 200, 200});
  panel.SetColor({1, 1, 1, 0.8f});
  panel.GetGameObject().AddComponent<Mask>().SetShowMaskGraphic(false);
  auto& group = panel.GetGameObject().AddComponent<CanvasGroup>();
  group.SetAlpha(0.5f);
  // Starts 50 pixels left of the panel, at screen x = 100 - 50 = 50, so half of the label lies
  // outside the mask.
  auto& label = testing::Element(engine, panel, "Label", {-50, 0, 100, 20}).AddComponent<Text>();
  label.SetColor({0, 0, 1, 1});
  ImageAt(engine, back, "Floor", {0, 0, 450, 975});
  ImageAt(engine, front, "Corner", {0, 0, 10, 10}).SetEnabled(false);

  const auto list = engine.Events().DrawList();
  ASSERT_EQ(list.size(), 2u) << "the hidden mask graphic and the disabled image are not drawn";
  EXPECT_EQ(list[0].graphic->GetGameObject().Name(), "Floor");
  EXPECT_EQ(list[0].clipRect, (Rect{0, 0, 450, 975}));
  EXPECT_EQ(list[0].canvas, &back);
  EXPECT_EQ(list[1].graphic, &label);
  EXPECT_EQ(list[1].screenRect, (Rect{50, 100, 100, 20}));
  // The clip is the mask's full rectangle, not its overlap with the label, which would be only 50
  // by 20.
  EXPECT_EQ(list[1].clipRect, (Rect{100, 100, 200, 200}));
  // The group's 0.5 multiplies the label's own alpha of 1. The panel's alpha of 0.8 belongs to its
  // graphic and is not passed down to children.
  EXPECT_EQ(list[1].color, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(list[1].canvas, &front);
}

}  // namespace
}  // namespace makiru
