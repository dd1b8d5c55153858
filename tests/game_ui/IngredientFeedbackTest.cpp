/*
 * Raises the static Collected signal and follows the message that the feedback element writes on
 * the text beside it. The message appears at once at scale zero, pops in for 0.5 s, stays for 1 s
 * and then shrinks until the text is disabled. The tests cover the wording, the colour looked up
 * per ingredient, the timing, a message that interrupts another, and the end of listening on
 * destruction. A separate test reads the colour table from JSON without an engine.
 */
#include <gtest/gtest.h>

#include "game/IngredientBehaviour.h"
#include "game_ui/IngredientFeeedbackElement.h"
#include "game_ui/UpgradeUiTestSupport.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// Shared by the template and the expectations, so both stay equal. The eel is written to the
// template with three channels, yet alpha 1 is expected back.
constexpr Color CrabColor{1, 0.45f, 0.35f, 1};
constexpr Color EelColor{0.6f, 0.35f, 0.2f, 1};

class IngredientFeedbackTest : public upgrade_test::UpgradeUiFixture {
 protected:
  IngredientFeedbackTest() {
    GameObject* object = engine.Instantiate(
        Prefab::FromJson({{"name", "Feedback"},
                          {"components",
                           {{{"type", "Text"}},
                            {{"type", "IngredientFeeedbackElement"},
                             {"colors",
                              {{"Crab", {CrabColor.r, CrabColor.g, CrabColor.b, CrabColor.a}},
                               {"BroiledEel", {EelColor.r, EelColor.g, EelColor.b}},
                               {"Salmon", {1, 0.5, 0.3, 1}},
                               {"SesameSeeds", {0.9, 0.85, 0.65, 1}}}}}}}}));
    text = object->GetComponent<Text>();
    Frames(1);
  }

  Text* text;
};

TEST_F(IngredientFeedbackTest, IsHiddenUntilSomethingIsCollected) {
  EXPECT_FALSE(text->Enabled());
}

struct MessageCase {
  IngredientType type;
  const char* text;
};

class IngredientMessageTest : public IngredientFeedbackTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(IngredientMessageTest, NamesTheIngredientInCapitals) {
  // Raise calls its listeners directly, so the text is checked without running a frame.
  IngredientBehaviour::Collected.Raise(GetParam().type);
  EXPECT_TRUE(text->Enabled());
  EXPECT_EQ(text->GetText(), GetParam().text);
}

// A type name of two words is split at its inner capital, as BroiledEel becomes "BROILED EEL", and
// three spaces come before "ADDED!".
INSTANTIATE_TEST_SUITE_P(
    Ingredients, IngredientMessageTest,
    ::testing::Values(MessageCase{IngredientType::Crab, "CRAB   ADDED!"},
                      MessageCase{IngredientType::BroiledEel, "BROILED EEL   ADDED!"},
                      MessageCase{IngredientType::SesameSeeds, "SESAME SEEDS   ADDED!"},
                      MessageCase{IngredientType::Salmon, "SALMON   ADDED!"}));

TEST_F(IngredientFeedbackTest, ShowsTheIngredientsColourAndPopsInStaysAndShrinksAway) {
  IngredientBehaviour::Collected.Raise(IngredientType::BroiledEel);
  EXPECT_EQ(text->Color(), EelColor) << "a colour of three channels is opaque";
  Transform& transform = text->GetTransform();
  // No frame has run yet: the message must start from nothing and not flash at full size.
  EXPECT_EQ(transform.LocalScale(), Vector3::Zero());

  Seconds(0.25);
  EXPECT_GT(transform.LocalScale().x, 0.5f);
  Seconds(0.3);  // popped in: 0.5 s
  EXPECT_FLOAT_EQ(transform.LocalScale().x, 1);
  Seconds(0.9);  // within the second on screen
  EXPECT_FLOAT_EQ(transform.LocalScale().x, 1);
  EXPECT_TRUE(text->Enabled());
  Seconds(0.45);  // 1.0 s on screen, then shrinking (in-back swells a little first)
  EXPECT_LT(transform.LocalScale().x, 0.9f);
  // The checks fall at 0.25, 0.55, 1.45, 1.9 and 2.3 s after the collection; the shrinking starts
  // at 1.5 s.
  Seconds(0.4);
  EXPECT_FALSE(text->Enabled());
  EXPECT_FLOAT_EQ(transform.LocalScale().x, 0);
}

TEST_F(IngredientFeedbackTest, ASecondCollectionReplacesTheMessageAndItsTiming) {
  IngredientBehaviour::Collected.Raise(IngredientType::Crab);
  Seconds(1.2);
  IngredientBehaviour::Collected.Raise(IngredientType::Salmon);
  // 2.2 s after the first message but only 1.0 s into the second, which is then at full size
  // between 0.5 and 1.5 s.
  Seconds(1.0);  // the first message would have shrunk away by now
  EXPECT_TRUE(text->Enabled());
  EXPECT_EQ(text->GetText(), "SALMON   ADDED!");
  EXPECT_FLOAT_EQ(text->GetTransform().LocalScale().x, 1);
  Seconds(1.2);
  EXPECT_FALSE(text->Enabled());
}

TEST_F(IngredientFeedbackTest, ATypeWithoutAColourKeepsTheTextsColourAndSaysSo) {
  // Tuna has no entry in the fixture's table, so this colour, set beforehand, must survive the
  // message.
  text->SetColor(CrabColor);
  IngredientBehaviour::Collected.Raise(IngredientType::Tuna);
  EXPECT_EQ(text->GetText(), "TUNA   ADDED!");
  EXPECT_EQ(text->Color(), CrabColor);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "Feedback: no colour is set for the ingredient Tuna"));
}

TEST_F(IngredientFeedbackTest, DestroyedItNoLongerListens) {
  engine.Destroy(text->GetGameObject());
  Frames(1);
  EXPECT_EQ(IngredientBehaviour::Collected.Count(), 0u);
}

TEST(IngredientColorDictionaryTest, SkipsEntriesThatNameNoIngredientOrNoColour) {
  Console::Capture console;
  // Only Crab is kept. Lobster is no ingredient, Tuna's value is a string and Mayo has two
  // channels; each of the three writes one console line.
  const auto colors = IngredientColorDictionary::FromJson(
      {{"Crab", {1, 0, 0}}, {"Lobster", {1, 1, 1}}, {"Tuna", "red"}, {"Mayo", {1, 1}}});
  EXPECT_EQ(colors.Count(), 1u);
  EXPECT_TRUE(colors.ContainsKey(IngredientType::Crab));
  EXPECT_EQ(console.Lines().size(), 3u);
}

}  // namespace
}  // namespace makiru
