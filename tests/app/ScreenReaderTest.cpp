/*
 * Builds a small interface in a real Engine and checks what the screen reading functions report
 * about it. The fixture lays out a canvas with one button, its four captions and a coin bar, then
 * steps the engine once, so each test starts from a scene that has run a frame. One test reads the
 * buttons and texts directly. The other notes the screen in a ScreenMemory, makes one change at a
 * time and asks whether the memory notices; its changes pile up on the same scene, so their order
 * matters.
 */
#include "app/ScreenReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

// An upgrade button at its maximum, as the game shows one: its "MAX" caption drawn, its level
// and price switched off, and a coin bar beside it.
class ScreenReaderTest : public ::testing::Test {
 protected:
  ScreenReaderTest() {
    GameObject& hud = engine.CreateGameObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& button = engine.CreateGameObject("UpgradeButton_Count", &hud.GetTransform());
    button.AddComponent<Image>();
    RectTransform::Of(button).SetSizeDelta({400, 200});
    button.AddComponent<Button>();
    Caption(button, "Title", "Count", true);
    Caption(button, "Level", "lv14", false);
    Caption(button, "Cost", "1.727", false);
    Caption(button, "Max", "MAX", true);
    // The bar hangs under the canvas beside the button, not inside it, so its amount must not turn
    // up among the button's texts.
    GameObject& bar = engine.CreateGameObject("CoinBar", &hud.GetTransform());
    RectTransform::Of(bar).SetAnchoredPosition({0, 600});
    Caption(bar, "Amount", "12.3K", true);
    engine.Step(0.1);
  }

  // A hidden caption keeps its object active and its text set; only the Text component is
  // disabled. A reader that looked at the object alone would still report it.
  void Caption(GameObject& parent, const std::string& name, const std::string& text, bool shown) {
    GameObject& object = engine.CreateGameObject(name, &parent.GetTransform());
    RectTransform::Of(object).SetSizeDelta({100, 50});
    Text& caption = object.AddComponent<Text>();
    caption.SetText(text);
    caption.SetEnabled(shown);
  }

  Engine engine;
};

TEST_F(ScreenReaderTest, OnlyTheCaptionsDrawnAreSeen) {
  const std::vector<SeenButton> buttons = SeeButtons(engine);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].texts, (std::vector<std::string>{"Count", "MAX"}));
  EXPECT_EQ(buttons[0].Level(), std::nullopt) << "a button at its maximum offers no level";
  EXPECT_EQ(buttons[0].Amount(), std::nullopt) << "nor a price";

  bool sawMoney = false;
  for (const SeenText& seen : SeeTexts(engine)) {
    EXPECT_NE(seen.text, "lv14");
    // "12.3K" is 12.3 times 1000, so 12300. If no text has this path the flag stays false, and the
    // check after the loop fails for a missing bar as well as for a misread amount.
    if (seen.path == "Hud/CoinBar/Amount") sawMoney = ParseMoneyText(seen.text) == 12300;
  }
  EXPECT_TRUE(sawMoney) << "the coin bar's amount is read with its path";
}

// The memory must answer "changed" for everything a look reads and "unchanged" otherwise,
// including while the scene outside the interface moves.
TEST_F(ScreenReaderTest, TheMemoryTellsEveryChangeALookCouldSee) {
  GameObject& blade = engine.CreateGameObject("Blade");
  GameObject& button = engine.FindObjectOfType<Button>()->GetGameObject();
  Transform& hud = *button.GetTransform().Parent();
  // The changes run in this order on one scene. The money is rewritten before the coin bar is
  // hidden, because a new amount in a hidden bar would not be on screen.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"the price",
       [&] {
         // The new price goes into the Max caption, which is drawn. Cost is disabled, so a new
         // text there would be nothing a look could see.
         hud.Find("UpgradeButton_Count/Max")->GetGameObject().GetComponent<Text>()->SetText("1.8K");
       }},
      {"the money",
       [&] { hud.Find("CoinBar/Amount")->GetGameObject().GetComponent<Text>()->SetText("12.4K"); }},
      {"the button's state", [&] { button.GetComponent<Button>()->SetInteractable(false); }},
      {"the button's place",
       [&] {
         RectTransform::Of(button).SetAnchoredPosition({0, -300});
       }},
      {"a caption shown",
       [&] {
         hud.Find("UpgradeButton_Count/Level")
             ->GetGameObject()
             .GetComponent<Text>()
             ->SetEnabled(true);
       }},
      {"the button moved as a tween moves it",
       [&] {
         // This writes the plain Transform and not the anchored position, so movement has to be
         // noticed by either route.
         button.GetTransform().SetLocalPosition({5, 0, 0});
       }},
      {"the coin bar hidden", [&] { hud.Find("CoinBar")->GetGameObject().SetActive(false); }},
      {"a cover over the button",
       [&] {
         // Nothing about the button itself changes here: at 2000 by 3000 the cover is far larger
         // than the 400 by 200 button.
         GameObject& cover = engine.CreateGameObject("Cover", &hud);
         cover.AddComponent<Image>();
         RectTransform::Of(cover).SetSizeDelta({2000, 3000});
       }},
  };
  ScreenMemory memory;
  EXPECT_FALSE(memory.Unchanged(engine)) << "nothing noted yet";
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Noting again each round makes the state left by the previous change the new baseline.
    memory.Note(engine);
    engine.Step(0.1);
    blade.GetTransform().SetLocalEulerAngles({0, 40, 0});
    blade.SetActive(!blade.ActiveSelf());
    engine.Step(0.1);
    EXPECT_TRUE(memory.Unchanged(engine))
        << "frames and a blade that turns and comes and goes change nothing seen";
    change();
    engine.Step(0.1);
    EXPECT_FALSE(memory.Unchanged(engine));
  }
}

}  // namespace
}  // namespace makiru
