/*
 * Queues pointer input on an engine, steps a frame and checks which handlers ran, in what order
 * and with what data. Probe components sit on images and append "object.event" strings to one log
 * owned by the fixture, so the order between different objects can be compared as well as the
 * order within one. Queued input has no effect until a frame runs, so the tests queue first, step,
 * then compare, and clear the log before a new phase. Hover state carries over between those
 * phases, which is why later expectations often lack an Enter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandlers.h"

namespace makiru {
namespace {

using testing::ImageAt;
using testing::PixelCanvas;
using testing::SmallScreen;
using Log = std::vector<std::string>;

// Logs every pointer event it hears as "<object>.<event>".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  explicit PointerProbe(Log& log) : _log(log) {}
  void OnPointerDown(PointerEventData& e) override { Record("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Record("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Record("Click", e); }
  void OnPointerEnter(PointerEventData& e) override { Record("Enter", e); }
  void OnPointerExit(PointerEventData& e) override { Record("Exit", e); }
  void OnBeginDrag(PointerEventData& e) override { Record("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override { Record("Drag", e); }
  void OnEndDrag(PointerEventData& e) override { Record("EndDrag", e); }

  // Copies taken inside the callbacks, so a test can look at the data as it was at that moment.
  // With a single probe in the scene, entry i here matches line i of the log; with several probes
  // sharing the log the indices differ.
  std::vector<PointerEventData> events;

 private:
  void Record(const char* what, const PointerEventData& e) {
    _log.push_back(GetGameObject().Name() + "." + what);
    events.push_back(e);
  }
  Log& _log;
};

// Hears press, release and click, as a button with press feedback does; never drags.
class PressProbe : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
 public:
  explicit PressProbe(Log& log) : _log(log) {}
  void OnPointerDown(PointerEventData&) override { Record("Down"); }
  void OnPointerUp(PointerEventData&) override { Record("Up"); }
  void OnPointerClick(PointerEventData&) override { Record("Click"); }

 private:
  void Record(const char* what) { _log.push_back(GetGameObject().Name() + "." + what); }
  Log& _log;
};

// Hears only the press, as a surface that lets its parent handle the rest.
class DownOnly : public Component, public IPointerDownHandler {
 public:
  explicit DownOnly(Log& log) : _log(log) {}
  void OnPointerDown(PointerEventData&) override {
    _log.push_back(GetGameObject().Name() + ".Down");
  }

 private:
  Log& _log;
};

class UiPointerEvents : public ::testing::Test {
 protected:
  UiPointerEvents() {
    canvas = &PixelCanvas(engine, "Canvas");
    // Covers the whole screen and has no handlers, so a pointer beside the probes still hits a
    // graphic but adds nothing to the log.
    ImageAt(engine, *canvas, "Background", {0, 0, 450, 975});
  }

  // Puts the probe on an image because the raycast returns graphics, and a bare object would give
  // the pointer nothing to hit. The area is relative to the parent's lower left corner, not to the
  // screen.
  PointerProbe& ProbeAt(Component& parent, const std::string& name, Rect area) {
    return ImageAt(engine, parent, name, area).GetGameObject().AddComponent<PointerProbe>(log);
  }

  void Frame() { engine.Step(1.0 / 30); }
  // Queues press and release together, so both are handled within the same single frame.
  void Tap(Vector2 at) {
    engine.Events().PointerDown(at);
    engine.Events().PointerUp(at);
    Frame();
  }

  Log log;  // outlives the engine, whose teardown may still reach the probes
  Engine engine{SmallScreen()};
  Canvas* canvas = nullptr;
};

TEST_F(UiPointerEvents, ATapEntersPressesReleasesAndClicks) {
  PointerProbe& button = ProbeAt(*canvas, "Button", {100, 100, 100, 50});
  engine.Events().PointerDown({150, 120});
  engine.Events().PointerUp({150, 120});
  EXPECT_TRUE(log.empty()) << "input waits for the next frame's input phase";

  Frame();
  ASSERT_EQ(log, (Log{"Button.Enter", "Button.Down", "Button.Up", "Button.Click"}));
  const PointerEventData& click = button.events.back();
  EXPECT_EQ(click.position, (Vector2{150, 120}));
  EXPECT_EQ(click.pressPosition, (Vector2{150, 120}));
  // The pressed object is still recorded while the click is delivered, so a click handler can read
  // it.
  EXPECT_EQ(click.pointerPress.Get(), &button.GetGameObject());
  EXPECT_FALSE(click.dragging);
  EXPECT_TRUE(engine.Events().IsPointerOverGameObject()) << "the pointer keeps hovering";
}

TEST_F(UiPointerEvents, ADragBeginsOnlyPastTheThresholdAndReportsEachMove) {
  PointerProbe& pad = ProbeAt(*canvas, "Pad", {0, 0, 300, 300});
  engine.Events().PointerDown({100, 100});
  engine.Events().PointerMove({106, 108});  // exactly 10 pixels away: not yet a drag
  Frame();
  EXPECT_EQ(log, (Log{"Pad.Enter", "Pad.Down"}));

  // This point is 12 pixels from the press at {100, 100}, so the drag begins here. The distance
  // counts from the press: from the previous move it would be exactly 10, which is not enough. The
  // same move delivers both BeginDrag and the first Drag.
  engine.Events().PointerMove({112, 100});
  engine.Events().PointerMove({130, 90});
  // Releasing 10 pixels beyond the last move adds no third Drag, but the new position does reach
  // the later events, as EndDrag shows below.
  engine.Events().PointerUp({140, 90});
  Frame();
  EXPECT_EQ(log, (Log{"Pad.Enter", "Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Drag", "Pad.Up",
                      "Pad.Click", "Pad.EndDrag"}))
      << "the dragged object is the pressed one, so the press still ends in a click";

  const auto& e = pad.events;
  // Stops the test before the indexing below could run past the end. Index 2 is BeginDrag, 4 is
  // the second Drag and 7 is EndDrag.
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[2].position, (Vector2{112, 100}));
  // The delta counts from the previous pointer position even though that move raised no event: 112
  // - 106 = 6 and 100 - 108 = -8.
  EXPECT_EQ(e[2].delta, (Vector2{6, -8}));
  EXPECT_TRUE(e[2].dragging);
  EXPECT_EQ(e[4].delta, (Vector2{18, -10}));
  EXPECT_EQ(e[4].pressPosition, (Vector2{100, 100}));
  EXPECT_EQ(e[4].pointerDrag.Get(), &pad.GetGameObject());
  EXPECT_EQ(e[7].position, (Vector2{140, 90}));
}

TEST_F(UiPointerEvents, TheThresholdIsAdjustable) {
  ProbeAt(*canvas, "Pad", {0, 0, 300, 300});
  engine.Events().SetDragThreshold(2);
  engine.Events().PointerDown({100, 100});
  // One pixel stays within the threshold of 2; the next move is 3 pixels from the press and starts
  // the drag.
  engine.Events().PointerMove({101, 100});
  engine.Events().PointerMove({103, 100});
  Frame();
  EXPECT_EQ(log, (Log{"Pad.Enter", "Pad.Down", "Pad.BeginDrag", "Pad.Drag"}));
}

TEST_F(UiPointerEvents, ReleasingOutsideThePressedObjectIsNoClick) {
  ProbeAt(*canvas, "A", {0, 0, 100, 100});
  ProbeAt(*canvas, "B", {200, 0, 100, 100});
  engine.Events().PointerDown({50, 50});
  // No move is queued, so there is no drag. The release goes to the pressed A first, and only then
  // does the hover change from A to B.
  engine.Events().PointerUp({250, 50});
  Frame();
  EXPECT_EQ(log, (Log{"A.Enter", "A.Down", "A.Up", "A.Exit", "B.Enter"}));

  log.clear();
  // The pointer was left over B, so this press first updates the hover (B.Exit, A.Enter) and then
  // reports A.Down.
  engine.Events().PointerDown({50, 50});
  engine.Events().PointerMove({250, 50});
  engine.Events().PointerMove({50, 50});  // back over the pressed object
  engine.Events().PointerUp({50, 50});
  Frame();
  // Hover follows the pointer while the drag stays with A: each move reports its exits and enters
  // before the drag events. The click depends on where the release happens, so leaving A in
  // between does not cancel it.
  EXPECT_EQ(log, (Log{"B.Exit", "A.Enter", "A.Down", "A.Exit", "B.Enter", "A.BeginDrag", "A.Drag",
                      "B.Exit", "A.Enter", "A.Drag", "A.Up", "A.Click", "A.EndDrag"}));
}

TEST_F(UiPointerEvents, ADownWithoutTheReleaseBeforeItEndsTheEarlierPressUnclicked) {
  ProbeAt(*canvas, "A", {0, 0, 100, 100});
  ProbeAt(*canvas, "B", {200, 0, 100, 100});
  engine.Events().PointerDown({50, 50});
  engine.Events().PointerMove({70, 50});
  // The second press closes the first one before anything happens at the new place: A gets Up and
  // EndDrag but no Click, then the hover moves to B, and B starts a normal press of its own.
  engine.Events().PointerDown({250, 50});
  engine.Events().PointerUp({250, 50});
  Frame();
  EXPECT_EQ(log, (Log{"A.Enter", "A.Down", "A.BeginDrag", "A.Drag", "A.Up", "A.EndDrag", "A.Exit",
                      "B.Enter", "B.Down", "B.Up", "B.Click"}));
}

TEST_F(UiPointerEvents, EnterAndExitWalkTheHierarchyDeepestFirst) {
  PointerProbe& panel = ProbeAt(*canvas, "Panel", {0, 0, 200, 200});
  ProbeAt(panel, "Icon", {0, 0, 50, 50});
  ProbeAt(*canvas, "Other", {300, 0, 100, 100});

  engine.Events().PointerMove({25, 25});
  Frame();
  // One hit on the icon enters its parent too, since the whole chain above the hit object counts
  // as hovered.
  EXPECT_EQ(log, (Log{"Icon.Enter", "Panel.Enter"}));
  log.clear();
  engine.Events().PointerMove({100, 100});
  Frame();
  EXPECT_EQ(log, (Log{"Icon.Exit"})) << "still inside the panel";
  log.clear();
  // Both moves are handled in the same frame without being merged, so the short visit to the icon
  // is still reported. The panel was hovered throughout, so it gets no second Enter.
  engine.Events().PointerMove({25, 25});
  engine.Events().PointerMove({350, 50});
  Frame();
  EXPECT_EQ(log, (Log{"Icon.Enter", "Icon.Exit", "Panel.Exit", "Other.Enter"}));
}

TEST_F(UiPointerEvents, EventsBubbleToTheNearestAncestorWithAHandler) {
  PointerProbe& card = ProbeAt(*canvas, "Card", {0, 0, 200, 200});
  ImageAt(engine, card, "Picture", {0, 0, 100, 100});
  // The grip covers {100, 100} to {200, 200} of the card and has no handler for release or click,
  // so each event type has to look for its own receiver.
  ImageAt(engine, card, "Grip", {100, 100, 100, 100}).GetGameObject().AddComponent<DownOnly>(log);

  Tap({50, 50});
  EXPECT_EQ(log, (Log{"Card.Enter", "Card.Down", "Card.Up", "Card.Click"}));
  log.clear();
  // The card stays hovered from the first tap, so no Enter comes before this press.
  Tap({150, 150});
  EXPECT_EQ(log, (Log{"Grip.Down", "Card.Up", "Card.Click"}))
      << "the grip takes the press; up and click still find the card";
}

TEST_F(UiPointerEvents, ADragHandlerAboveTakesThePressOverFromAPressedItem) {
  PointerProbe& list = ProbeAt(*canvas, "List", {0, 0, 300, 600});
  ImageAt(engine, list, "Item", {0, 0, 300, 100}).GetGameObject().AddComponent<PressProbe>(log);

  Tap({50, 50});
  EXPECT_EQ(log, (Log{"List.Enter", "Item.Down", "Item.Up", "Item.Click"}));
  log.clear();
  engine.Events().PointerDown({50, 50});
  // This is 30 pixels from the press, so a drag starts. The item cannot drag, so the list above it
  // is the drag target, and because that differs from the pressed object the item gets its Up
  // before List.BeginDrag.
  engine.Events().PointerMove({50, 80});
  engine.Events().PointerMove({50, 90});
  engine.Events().PointerUp({50, 90});
  Frame();
  EXPECT_EQ(log, (Log{"Item.Down", "Item.Up", "List.BeginDrag", "List.Drag", "List.Drag",
                      "List.EndDrag"}))
      << "a press that became a scroll is released at once and never clicks";
}

TEST_F(UiPointerEvents, ButtonsClickOnlyWhileInteractableAndDimOtherwise) {
  Image& image = ImageAt(engine, *canvas, "Buy", {100, 100, 100, 100});
  auto& button = image.GetGameObject().AddComponent<Button>();
  int clicks = 0;
  // The listener captures the counter by reference, so the counter is declared first and outlives
  // this connection.
  ScopedConnection count = button.OnClick().AddListener([&clicks] { ++clicks; });
  EXPECT_EQ(button.TargetGraphic(), &image);

  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image.TintedColor(), Color::White());

  button.SetInteractable(false);
  // The button's own switch changes the tint at once, without a frame; the group's change below is
  // checked after one.
  EXPECT_EQ(image.TintedColor(), button.DisabledTint());
  EXPECT_EQ(image.Color(), Color::White()) << "the graphic keeps its own colour";
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);

  button.SetInteractable(true);
  // The group sits on the canvas object, so it affects the button from two levels of hierarchy
  // above while the button's own flag stays true.
  auto& group = canvas->GetGameObject().AddComponent<CanvasGroup>();
  group.SetInteractable(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 1) << "a group that is not interactable disables its buttons";
  EXPECT_EQ(image.TintedColor(), button.DisabledTint()) << "by the end of the frame";

  group.SetInteractable(true);
  Tap({150, 150});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(image.TintedColor(), Color::White());

  count.Disconnect();
  Tap({150, 150});
  EXPECT_EQ(clicks, 2);
  // The old listener is disconnected, so one tap now adds 1 here and 10 from the second listener:
  // 2 + 1 + 10 = 13.
  count = button.OnClick().AddListener([&clicks] { ++clicks; });
  const ScopedConnection more = button.OnClick().AddListener([&clicks] { clicks += 10; });
  Tap({150, 150});
  EXPECT_EQ(clicks, 13);
  button.OnClick().RemoveAllListeners();
  Tap({150, 150});
  EXPECT_EQ(clicks, 13);
}

TEST_F(UiPointerEvents, AButtonThatDestroysItsOwnObjectOnClickIsGoneSafely) {
  PointerProbe& under = ProbeAt(*canvas, "Under", {100, 100, 100, 100});
  // Created after the probe below it and with the same area, so it is hit first; once it is being
  // destroyed, the same point falls through to Under.
  Image& image = ImageAt(engine, *canvas, "Close", {100, 100, 100, 100});
  auto& button = image.GetGameObject().AddComponent<Button>();
  // Added after the button, on the same object, to show that the remaining click receivers are
  // skipped when an earlier one destroys the object. Its Up is still logged because that comes
  // before the click.
  image.GetGameObject().AddComponent<PointerProbe>(log);
  Ref<GameObject> closeRef = &image.GetGameObject();
  int clicks = 0;
  const ScopedConnection subscription2 = button.OnClick().AddListener([&] {
    ++clicks;
    engine.Destroy(button.GetGameObject());
  });

  // A second tap queued in the same frame must not reach the object being destroyed.
  engine.Events().PointerDown({150, 150});
  engine.Events().PointerUp({150, 150});
  engine.Events().PointerDown({150, 150});
  engine.Events().PointerUp({150, 150});
  Frame();
  EXPECT_EQ(clicks, 1);
  // The reference turns false by itself when the object is gone, so it can be tested where the
  // plain references could not be used.
  EXPECT_FALSE(closeRef);
  EXPECT_EQ(log, (Log{"Close.Enter", "Close.Down", "Close.Up", "Under.Enter", "Under.Down",
                      "Under.Up", "Under.Click"}))
      << "the probe beside the button hears no click once its object is being destroyed";

  log.clear();
  // Leaving and coming back makes the event system work through a fresh hover and press after the
  // destruction, which would reveal leftover state pointing at the destroyed object.
  engine.Events().PointerMove({300, 300});
  Tap({150, 150});
  ASSERT_EQ(log, (Log{"Under.Exit", "Under.Enter", "Under.Down", "Under.Up", "Under.Click"}));
  EXPECT_EQ(under.events.back().pointerPress.Get(), &under.GetGameObject());
}

}  // namespace
}  // namespace makiru
