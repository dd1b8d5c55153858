/*
 * Shows one praise word and follows it from pop-in to pop-out, checking its scale, its visibility
 * and its two callbacks along the way. The element takes its text from a child named in the
 * component data, and that child is hidden until a shot is fired.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "game_ui/SuccessWordsElement.h"
#include "platform/Json.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

class SuccessWordsElementTest : public test::GameUiFixture {
 protected:
  SuccessWordsElement& CreateWords() {
    GameObject& root =
        Instantiate({{"name", "Praise"},
                     {"components", {{{"type", "SuccessWordsElement"}, {"successWord", "Word"}}}},
                     {"children", {{{"name", "Word"}, {"components", {{{"type", "Text"}}}}}}}});
    engine.Step(kFrame);
    return *root.GetComponent<SuccessWordsElement>();
  }
};

TEST_F(SuccessWordsElementTest, AWordPopsInStaysASecondAndPopsOut) {
  SuccessWordsElement& words = CreateWords();
  Text& word = *words.SuccessWord();
  EXPECT_FALSE(word.GetGameObject().ActiveSelf());

  std::vector<std::string> calls;
  words.ShootRandomWord([&] { calls.push_back("start"); }, [&] { calls.push_back("complete"); });
  EXPECT_TRUE(word.GetGameObject().ActiveSelf());
  const auto& list = words.SuccessWords();
  EXPECT_NE(std::find(list.begin(), list.end(), word.GetText()), list.end());

  Run(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
  EXPECT_EQ(word.GetTransform().LocalScale(), Vector3::One());
  // 1.4 s have passed since the shot after this run; the next 0.7 s bring it to 2.1 s, by which
  // time the word is gone.
  Run(0.9);
  EXPECT_EQ(word.GetTransform().LocalScale(), Vector3::One()) << "still shown";
  Run(0.7);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(word.GetGameObject().ActiveSelf());
}

TEST_F(SuccessWordsElementTest, ANewShotCutsTheOldOneShort) {
  SuccessWordsElement& words = CreateWords();
  int completed = 0;
  words.ShootRandomWord(nullptr, [&] { ++completed; });
  Run(1.0);
  // The second shot adds 10 and the first 1, so a total of 10 shows that only the second
  // completed.
  words.ShootRandomWord(nullptr, [&] { completed += 10; });
  Run(2.2);
  EXPECT_EQ(completed, 10);
}

}  // namespace
}  // namespace makiru
