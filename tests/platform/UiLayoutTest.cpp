/*
 * Checks where interface elements land on the screen, from a canvas down to elements loaded from a
 * JSON template. A Canvas scales its reference units to the screen; each RectTransform then places
 * its rectangle from anchors, pivot, size delta and anchored position inside its parent's
 * rectangle. The tests set these in reference units and compare GetScreenRect in pixels, with y
 * growing upwards. Others resize the screen or move the plain Transform, to show that both views
 * of an element's position stay in step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

using testing::SmallScreen;

// The tolerance of a thousandth absorbs float rounding in the scaling, and the labels tell which
// side is off.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << "width";
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << "height";
}

TEST(UiLayout, ACanvasCoversTheScreenAndScalesReferenceUnits) {
  Engine engine(SmallScreen());
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  GameObject& badge = engine.CreateGameObject("Badge", &canvas.GetTransform());
  auto& rect = RectTransform::Of(badge);
  rect.SetSizeDelta({250, 100});

  // 450 / 1125 = 0.4 pixels per reference unit; the canvas is 1125 x 2437.5 units.
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.4f);
  ExpectRect(RectTransform::Of(canvas.GetGameObject()).GetScreenRect(), {0, 0, 450, 975});
  // The canvas's own rectangle is in reference units and measured from its pivot in the centre, so
  // it starts at -1125 / 2 = -562.5.
  ExpectRect(RectTransform::Of(canvas.GetGameObject()).GetRect(),
             {-562.5f, -1218.75f, 1125, 2437.5f});
  // 250 x 100 units are 100 x 40 pixels, centred on the middle of the screen at (225, 487.5).
  ExpectRect(rect.GetScreenRect(), {175, 467.5f, 100, 40});
  // World positions under a canvas are screen pixels.
  EXPECT_NEAR(badge.GetTransform().Position().x, 225, 1e-3);
  EXPECT_NEAR(badge.GetTransform().Position().y, 487.5, 1e-3);
}

TEST(UiLayout, MatchWidthOrHeightInterpolatesTheScaleLogarithmically) {
  Engine engine(SmallScreen());
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  // The scales that would fit the 1125 x 2436 reference exactly to the screen's width and to its
  // height.
  const float byWidth = 450.0f / 1125, byHeight = 975.0f / 2436;
  // Interpolating logarithms halfway gives the geometric mean, the square root of the product of
  // the two scales.
  for (const auto& [match, expected] : {std::pair{0.0f, byWidth}, std::pair{1.0f, byHeight},
                                        std::pair{0.5f, std::sqrt(byWidth * byHeight)}}) {
    canvas.SetMatchWidthOrHeight(match);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), expected) << "match " << match;
  }
}

// One row of settings in reference units with the rectangle they must give in pixels. `scale` is
// applied to x and y alike.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  float scale;
  Rect screen;
};

TEST(UiLayout, AnchorsPivotsAndScaleGiveTheScreenRect) {
  // Reference units times 0.4 are pixels; the canvas is 1125 x 2437.5 units.
  const LayoutCase cases[] = {
      {"centred point",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       1,
       {205, 467.5f, 40, 40}},
      {"top left corner", {0, 1}, {0, 1}, {0, 1}, {50, -30}, {200, 100}, 1, {20, 923, 80, 40}},
      {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, 1, {406, 4, 40, 20}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       1,
       {20, 40, 410, 895}},
      {"bottom bar stretched across",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 100},
       {0, 300},
       1,
       {0, 40, 450, 120}},
      {"stretch offset by the pivot",
       {0, 0.5f},
       {1, 0.5f},
       {0, 0},
       {20, 0},
       {-40, 50},
       1,
       {8, 487.5f, 434, 20}},
      {"scaled about a centred pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       2,
       {185, 447.5f, 80, 80}},
      {"scaled about a corner pivot",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {100, 50},
       0.5f,
       {40, 40, 20, 10}},
      {"mirrored by a negative scale",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {100, 50},
       -1,
       {0, 20, 40, 20}},
  };
  // A fresh engine for each row keeps the cases apart, and the trace puts the row's name into a
  // failure message.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(SmallScreen());
    auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
    GameObject& object = engine.CreateGameObject(c.name, &canvas.GetTransform());
    auto& rect = RectTransform::Of(object);
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    // The size delta is added to the span between the anchors. Stretched with margins, 1125 - 100
    // = 1025 units become 410 pixels, while a point anchor has no span and the delta is the whole
    // size.
    rect.SetSizeDelta(c.sizeDelta);
    // Moves the pivot away from its anchor. For the top left corner that is (20, -12) pixels from
    // (0, 975), so the pivot lies at (20, 963), and the 40 pixel high element hangs down from it
    // to y = 923.
    rect.SetAnchoredPosition(c.anchoredPosition);
    object.GetTransform().SetLocalScale({c.scale, c.scale, 1});
    // A negative scale still gives a positive width and height: mirrored about its pivot at (40,
    // 40), the element covers 0 to 40 across and 20 to 40 upwards.
    ExpectRect(rect.GetScreenRect(), c.screen);
  }
}

TEST(UiLayout, ChildrenAreLaidOutInTheirParentsRectangle) {
  Engine engine(SmallScreen());
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  GameObject& panel = engine.CreateGameObject("Panel", &canvas.GetTransform());
  auto& panelRect = RectTransform::Of(panel);
  panelRect.SetAnchorMin({0, 1});
  panelRect.SetAnchorMax({0, 1});
  panelRect.SetPivot({0, 1});
  panelRect.SetSizeDelta({200, 100});
  panelRect.SetAnchoredPosition({50, -30});  // (20, 923) to (100, 963) on screen

  GameObject& leftHalf = engine.CreateGameObject("LeftHalf", &panel.GetTransform());
  auto& half = RectTransform::Of(leftHalf);
  half.SetAnchorMin({0, 0});
  half.SetAnchorMax({0.5f, 1});
  // With no size delta the element fills its anchors' span exactly: half of the panel's 200 units
  // and all of its 100, which is 40 x 40 pixels.
  half.SetSizeDelta({0, 0});
  ExpectRect(half.GetScreenRect(), {20, 923, 40, 40});

  // Scaling the panel scales its children about the panel's pivot (its top left corner).
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's pivot stays at (20, 963), so the halved child still hangs from there and its lower
  // edge rises to 963 - 20 = 943.
  ExpectRect(half.GetScreenRect(), {20, 943, 20, 20});
}

TEST(UiLayout, AnchoredElementsKeepTheirPlaceWhenTheScreenChanges) {
  Engine engine(SmallScreen());
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  GameObject& top = engine.CreateGameObject("Top", &canvas.GetTransform());
  auto& rect = RectTransform::Of(top);
  rect.SetAnchorMin({0, 1});
  rect.SetAnchorMax({0, 1});
  rect.SetPivot({0, 1});
  rect.SetSizeDelta({200, 100});
  rect.SetAnchoredPosition({50, -30});
  ExpectRect(rect.GetScreenRect(), {20, 923, 80, 40});

  // Scale 0.8, and the canvas is now 1125 x 1250 units: the element stays 30 units below the
  // top edge.
  engine.SetScreenSize(900, 1000);
  // The pivot is 50 * 0.8 = 40 pixels from the left and 30 * 0.8 = 24 below the top, at y = 976.
  // The element is now 80 pixels high, so it starts at 896.
  ExpectRect(rect.GetScreenRect(), {40, 896, 160, 80});
  EXPECT_EQ(rect.AnchoredPosition(), (Vector2{50, -30}));
}

TEST(UiLayout, MovingTheTransformMovesTheElementAndItsAnchoredPosition) {
  Engine engine(SmallScreen());
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  GameObject& coin = engine.CreateGameObject("Coin", &canvas.GetTransform());
  auto& rect = RectTransform::Of(coin);
  rect.SetAnchoredPosition({10, 20});
  const Vector3 local = coin.GetTransform().LocalPosition();
  EXPECT_EQ(local, (Vector3{10, 20, 0})) << "the centre anchor is the canvas's pivot";

  // What a tween of the local position does, frame after frame.
  coin.GetTransform().SetLocalPosition({110, 20, 0});
  // The anchored position follows the local one, so a tween may drive either and layout will not
  // put the element back.
  EXPECT_EQ(rect.AnchoredPosition(), (Vector2{110, 20}));
  // The centre is at 225 + 110 * 0.4 = 269 and 487.5 + 20 * 0.4 = 495.5; half of the default 100
  // units is 20 pixels to each side.
  ExpectRect(rect.GetScreenRect(), {249, 475.5f, 40, 40});

  // And a move in world space (screen pixels), as coins flying to a target do.
  coin.GetTransform().SetPosition({100, 200, 0});
  ExpectRect(rect.GetScreenRect(), {80, 180, 40, 40});
  // The way from the screen's centre to x = 100 is -125 pixels, which the scale of 0.4 turns into
  // -312.5 units.
  EXPECT_NEAR(rect.AnchoredPosition().x, (100 - 225) / 0.4f, 1e-3);
}

TEST(UiLayout, TemplatesConfigureInterfaceComponents) {
  Engine engine(SmallScreen());
  // The reference resolution equals the screen, so one unit is one pixel below. The Image is
  // listed before the RectTransform on purpose: it needs a rectangle first, and the later entry
  // must configure that one and not add another.
  const Prefab prefab = Prefab::FromJson(Json::parse(R"({
    "name": "Hud",
    "components": [{"type": "Canvas", "sortingOrder": 5, "referenceResolution": [450, 975]}],
    "children": [{
      "name": "Buy",
      "components": [
        {"type": "Image", "color": [1, 0, 0, 0.5], "fillAmount": 0.25,
         "fillMethod": "Vertical", "fillOrigin": 1, "sprite": "UI/Button"},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "sizeDelta": [-50, 80], "anchoredPosition": [0, 20]},
        {"type": "Button", "interactable": false},
        {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}
      ],
      "children": [{
        "name": "Label",
        "components": [{"type": "Text", "text": "Buy", "fontSize": 48,
                        "alignment": "MiddleCenter", "raycastTarget": false}]
      }]
    }]
  })"));
  GameObject* hud = engine.Instantiate(prefab);
  // An assertion that ends the test, since the lines below dereference the pointer.
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->GetComponent<Canvas>()->SortingOrder(), 5);
  GameObject& buy = hud->GetTransform().Find("Buy")->GetGameObject();
  ASSERT_EQ(buy.GetComponentsInChildren<RectTransform>().size(), 2u)
      << "one RectTransform each, though the Image asked for one first";
  // Stretched across the bottom with a delta of -50, the button is 450 - 50 = 400 wide, which
  // leaves 25 on either side.
  ExpectRect(RectTransform::Of(buy).GetScreenRect(), {25, 20, 400, 80});

  const Image& image = *buy.GetComponent<Image>();
  EXPECT_EQ(image.Color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(image.Sprite(), "UI/Button");
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
  EXPECT_EQ(image.FillMethod(), FillMethod::Vertical);
  // A quarter of the height of 40 is 10, and with origin 1 the fill is measured from the top, so
  // it begins at y = 30.
  ExpectRect(image.FilledRect({0, 0, 100, 40}), {0, 30, 100, 10});
  EXPECT_FALSE(buy.GetComponent<Button>()->Interactable());
  EXPECT_FALSE(buy.GetComponent<CanvasGroup>()->BlocksRaycasts());

  const Text& label = *hud->GetComponentInChildren<Text>();
  EXPECT_EQ(label.GetText(), "Buy");
  EXPECT_EQ(label.FontSize(), 48);
  EXPECT_EQ(label.Alignment(), TextAnchor::MiddleCenter);
  EXPECT_FALSE(label.RaycastTarget());
  SCOPED_TRACE("a default element: 100 x 100 at the parent's centre");
  // The label sets no rectangle of its own. The button's centre is (225, 60), so the label reaches
  // from y = 10 to 110 and stands out above and below the 80 high button.
  ExpectRect(label.GetRectTransform().GetScreenRect(), {175, 10, 100, 100});
}

}  // namespace
}  // namespace makiru
