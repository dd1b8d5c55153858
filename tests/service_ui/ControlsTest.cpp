// The kit's controls on their own: ZelButton's press, slide-off and release, PressFeedback on a
// plain Button, and the on/off switch's state and events.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "service_ui/PressFeedback.h"
#include "service_ui/SliderButton.h"
#include "service_ui/ZelButton.h"

namespace makiru {
namespace {

// A plain Button with PressFeedback: the press shows as a ZelButton's does, the click stays
// the Button's, and each click raises PressFeedback::Clicked (the button sound).
class PressFeedbackTest : public ::testing::Test {
 protected:
  // The listeners are connected before the first frame. That frame runs before the centre is read,
  // so the new objects have been through a step when the tests aim pointer events at it.
  PressFeedbackTest() {
    auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
    canvas.SetReferenceResolution({1125, 2436});
    GameObject& object = engine.CreateGameObject("Button", &canvas.GetTransform());
    RectTransform::Of(object).SetSizeDelta({300, 150});
    object.AddComponent<Image>();
    button = &object.AddComponent<Button>();
    feedback = &object.AddComponent<PressFeedback>();
    clicks = button->OnClick().AddListener([this] { ++clicked; });
    // Clicked belongs to the class and not to this button, so it outlasts the fixture. The handler
    // captures this, which is why the connection is held in a member that ends with the fixture.
    sounds = PressFeedback::Clicked.Add([this] { ++sounded; });
    Frames(1);
    centre = RectTransform::Of(object).GetScreenRect().Center();
  }
  // Each frame lasts 0.01 s, so Frames(30) is 0.3 s of animation.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.01);
  }
  float Scale() const { return button->GetTransform().LocalScale().x; }

  // Members are destroyed in reverse order: the connections at the end go first, while the
  // counters and the engine still exist. Keep the engine at the top.
  Engine engine;
  Button* button;
  PressFeedback* feedback;
  Vector2 centre;
  int clicked = 0;
  int sounded = 0;
  ScopedConnection clicks;
  ScopedConnection sounds;
};

// The sound belongs to the click and not to the press, so it is still at zero after 0.3 s of
// holding and rises only once the pointer is lifted over the button.
TEST_F(PressFeedbackTest, APressShrinksTheButtonAndTheClickComesBackWithTheSound) {
  engine.Events().PointerMove(centre);
  engine.Events().PointerDown(centre);
  Frames(30);
  EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
  EXPECT_EQ(sounded, 0);
  engine.Events().PointerUp(centre);
  Frames(30);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(sounded, 1);
}

TEST_F(PressFeedbackTest, SlidingOffRestoresTheSizeAndNothingSounds) {
  engine.Events().PointerMove(centre);
  engine.Events().PointerDown(centre);
  Frames(10);
  // The button is 300 by 150 canvas units, and the offset is chosen to land well clear of it. The
  // later release happens at the same far point, so it completes no click.
  engine.Events().PointerMove(centre + Vector2{600, 600});
  Frames(30);
  EXPECT_FALSE(feedback->IsPressed());
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
  engine.Events().PointerUp(centre + Vector2{600, 600});
  Frames(1);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(sounded, 0);
}

TEST_F(PressFeedbackTest, AButtonThatWouldDoNothingDoesNotLookPressed) {
  // Two separate reasons for a dead button: first not interactable, then disabled.
  for (bool disable : {false, true}) {
    if (disable)
      button->SetEnabled(false);
    else
      button->SetInteractable(false);
    engine.Events().PointerMove(centre);
    engine.Events().PointerDown(centre);
    Frames(30);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << (disable ? "disabled" : "not interactable");
    engine.Events().PointerUp(centre);
    Frames(1);
    // Both flags are restored on each pass, so that the second pass tests the disabled state
    // alone.
    button->SetInteractable(true);
    button->SetEnabled(true);
  }
  EXPECT_EQ(sounded, 0);
}

// Counts the button's own click and the class-wide AnyClicked separately, so a click that reaches
// only one of them, or reaches one twice, shows up.
class ZelButtonTest : public ::testing::Test {
 protected:
  ZelButtonTest() {
    auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
    canvas.SetReferenceResolution({1125, 2436});
    GameObject& object = engine.CreateGameObject("Button", &canvas.GetTransform());
    RectTransform::Of(object).SetSizeDelta({300, 150});
    object.AddComponent<Image>();
    button = &object.AddComponent<ZelButton>();
    clicks = button->OnClick().AddListener([this] { ++clicked; });
    anyClicks = ZelButton::AnyClicked.Add([this] { ++anyClicked; });
    Frames(1);
    centre = RectTransform::Of(object).GetScreenRect().Center();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.01);
  }
  float Scale() const { return button->GetTransform().LocalScale().x; }

  Engine engine;
  ZelButton* button;
  Vector2 centre;
  int clicked = 0;
  int anyClicked = 0;
  ScopedConnection clicks;
  ScopedConnection anyClicks;
};

TEST_F(ZelButtonTest, PressShrinksItAndLiftingOverItClicksOnce) {
  engine.Events().PointerMove(centre);
  engine.Events().PointerDown(centre);
  Frames(30);
  EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
  EXPECT_EQ(clicked, 0) << "pressing alone does not click";
  engine.Events().PointerUp(centre);
  // One frame is enough for the click, which does not wait for the button to grow back; the size
  // gets 30 more frames below.
  Frames(1);
  EXPECT_EQ(clicked, 1) << "the engine's click of the same press adds nothing";
  EXPECT_EQ(anyClicked, 1);
  Frames(30);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
}

TEST_F(ZelButtonTest, SlidingOffBeforeLiftingCancelsTheClick) {
  engine.Events().PointerMove(centre);
  engine.Events().PointerDown(centre);
  // The pointer leaves only 0.05 s into the press, so the size has to return from wherever the
  // shrinking had got to.
  Frames(5);
  engine.Events().PointerMove(centre + Vector2{600, 600});
  Frames(30);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f) << "back to full size when the pointer leaves";
  engine.Events().PointerUp(centre + Vector2{600, 600});
  Frames(1);
  EXPECT_EQ(clicked, 0);
}

// Neither the button's own event nor the class-wide one may be raised, and the scale is compared
// with 1 closely because no animation should have begun.
TEST_F(ZelButtonTest, NonInteractableButtonNeitherShrinksNorClicks) {
  button->SetInteractable(false);
  engine.Events().PointerMove(centre);
  engine.Events().PointerDown(centre);
  Frames(30);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  engine.Events().PointerUp(centre);
  Frames(1);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(anyClicked, 0);
}

// Drives the switch through Initialize and SwitchState alone, with no canvas and no pointer. All
// three events write to one log, so their order is checked as well as their number.
class SliderButtonTest : public ::testing::Test {
 protected:
  SliderButtonTest() {
    GameObject& root = engine.CreateGameObject("Switch");
    auto part = [&](const char* name, float x) -> GameObject& {
      // The root has no parent and stays at the origin, so the x given here is also the world x
      // that the tests read.
      GameObject& object = engine.CreateGameObject(name, &root.GetTransform());
      object.GetTransform().SetLocalPosition({x, 0, 0});
      return object;
    };
    fill = &part("Fill", 0).AddComponent<Image>();
    onEnd = &part("OnEnd", 80);
    offEnd = &part("OffEnd", -80);
    onKnob = &part("KnobOn", 80);
    // The off knob starts at the on end, so finding it at -80 later proves that the switch moved
    // it.
    offKnob = &part("KnobOff", 80);
    slider = &root.AddComponent<SliderButton>();
    slider->SetParts(*fill, onEnd->GetTransform(), offEnd->GetTransform(), *onKnob, *offKnob);
    recording += slider->OnClick().AddListener([this] { events.push_back("click"); });
    recording += slider->OnTurnedOn().AddListener([this] { events.push_back("on"); });
    recording += slider->OnTurnedOff().AddListener([this] { events.push_back("off"); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.01);
  }

  Engine engine;
  SliderButton* slider;
  Image* fill;
  GameObject *onEnd, *offEnd, *onKnob, *offKnob;
  std::vector<std::string> events;
  ScopedConnections recording;
};

// Initialize reports like a click even though nobody pressed anything, so listeners attached
// beforehand hear it. No frame runs in this test, which shows that the knobs and the fill are set
// directly.
TEST_F(SliderButtonTest, InitializeOffSetsTheStateAtOnceAndReportsItOnce) {
  slider->Initialize(false);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "off"}));
  EXPECT_FALSE(slider->IsEnabled());
  EXPECT_FALSE(onKnob->ActiveSelf());
  EXPECT_TRUE(offKnob->ActiveSelf());
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.0f);
  EXPECT_FLOAT_EQ(offKnob->GetTransform().Position().x, -80.0f) << "without animation";
  EXPECT_FLOAT_EQ(onKnob->GetTransform().Position().x, -80.0f) << "both knobs move";
}

TEST_F(SliderButtonTest, TwoQuickClicksEndInTheStartingState) {
  slider->Initialize(true);
  // Drops what Initialize reported, leaving only the events of the two switches.
  events.clear();
  slider->SwitchState();
  Frames(10);
  // This comes 0.1 s into the first animation, while it is still under way, so the second must
  // take over from it. The 0.8 s that follow would expose a first animation still pulling towards
  // off.
  slider->SwitchState();
  EXPECT_EQ(events, (std::vector<std::string>{"click", "off", "click", "on"}));
  Frames(80);
  EXPECT_TRUE(slider->IsEnabled());
  EXPECT_TRUE(onKnob->ActiveSelf());
  EXPECT_NEAR(onKnob->GetTransform().Position().x, 80.0f, 1e-3f);
  EXPECT_NEAR(fill->FillAmount(), 1.0f, 1e-4f);
}

TEST_F(SliderButtonTest, AnimatedSwitchMovesTheKnobsAndTheFillOverTheirDurations) {
  slider->Initialize(true);
  slider->SwitchState();
  // 25 frames make 0.25 s, when the knob must be strictly between its ends. The 35 further frames
  // bring the total to 0.6 s, just past the 0.58 s of the fill.
  Frames(25);
  const float x = onKnob->GetTransform().Position().x;
  EXPECT_LT(x, 80.0f);
  EXPECT_GT(x, -80.0f) << "half way after a quarter second";
  EXPECT_GT(fill->FillAmount(), 0.0f);
  Frames(35);
  EXPECT_NEAR(offKnob->GetTransform().Position().x, -80.0f, 1e-3f);
  EXPECT_NEAR(fill->FillAmount(), 0.0f, 1e-4f) << "0.58 s for the fill";
}

}  // namespace
}  // namespace makiru
