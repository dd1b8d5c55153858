/*
 * Checks a full-screen cover that fades in, reports that the screen is covered, and later fades
 * out and reports that it is clear. Each test creates a cover, begins or ends a transition and
 * advances time to either side of the expected moment. Callbacks are counted or logged in order,
 * since their number and sequence matter as much as the colours.
 */
#include <gtest/gtest.h>

#include "game_ui/CrossfadeBehaviour.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"

namespace makiru {
namespace {

// A cover of 0.5 s in and 0.4 s out; frames of 50 ms, with the game's time paused to show
// that the fades run in real time.
class CrossfadeTest : public ::testing::Test {
 protected:
  CrossfadeBehaviour& CreateCover(Color color, const char* name = "Cover") {
    GameObject& object = engine.CreateGameObject(name);
    object.AddComponent<Image>().SetColor(color);
    auto& cover = object.AddComponent<CrossfadeBehaviour>();
    cover.SetCrossfadeIn(0.5f);
    cover.SetCrossfadeOut(0.4f);
    return cover;
  }
  void Seconds(double seconds) { engine.Advance(seconds, 0.05); }

  // Declared before the engine, so it is already capturing when the engine is built and still
  // there when the engine is destroyed.
  Console::Capture console;
  Engine engine;
  const Color authored{0.2f, 0.4f, 0.6f, 1};
};

TEST_F(CrossfadeTest, ACoverStartsHiddenAndTheFirstOneIsTheInstance) {
  CrossfadeBehaviour& cover = CreateCover(authored);
  EXPECT_FALSE(cover.GetGameObject().ActiveSelf());
  EXPECT_EQ(CrossfadeBehaviour::Instance(), &cover);

  CrossfadeBehaviour& second = CreateCover(authored, "Second");
  // The second cover's object is about to be destroyed, so it is watched through a Ref, which can
  // be tested afterwards; the plain reference would dangle.
  Ref<GameObject> secondObject(second.GetGameObject());
  engine.Step(0.01);
  EXPECT_FALSE(secondObject) << "a second cover destroys its own object";
  EXPECT_EQ(CrossfadeBehaviour::Instance(), &cover);
}

TEST_F(CrossfadeTest, BeginCoversThenCallsBackOnceInRealTime) {
  CrossfadeBehaviour& cover = CreateCover(authored);
  // A time scale of zero stops scaled time altogether, so any progress below must come from real
  // time.
  engine.Time().SetTimeScale(0);
  int covered = 0;
  cover.BeginTransition([&] { ++covered; });
  EXPECT_TRUE(cover.GetGameObject().ActiveSelf());
  EXPECT_EQ(cover.Image()->Color(), Color::Clear());
  EXPECT_TRUE(console.Contains(ConsoleChannel::Info, "Begin TRANSITION"));

  // Half of the 0.5 s fade gives half the opacity; the next 0.3 s brings the total to 0.55 s, just
  // past its end.
  Seconds(0.25);
  EXPECT_EQ(covered, 0);
  EXPECT_NEAR(cover.Image()->Color().a, 0.5f, 1e-3f) << "linear";
  Seconds(0.3);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(cover.Image()->Color(), authored);
  Seconds(2);
  EXPECT_EQ(covered, 1);
  EXPECT_TRUE(cover.GetGameObject().ActiveSelf()) << "the cover stays until the end";
}

TEST_F(CrossfadeTest, EndFadesAwayThenHidesAndCallsBack) {
  CrossfadeBehaviour& cover = CreateCover(authored);
  cover.BeginTransition(nullptr);
  Seconds(0.6);
  int done = 0;
  cover.EndTransition([&] {
    EXPECT_FALSE(cover.GetGameObject().ActiveSelf()) << "hidden before the callback";
    ++done;
  });
  EXPECT_TRUE(console.Contains(ConsoleChannel::Info, "End TRANSITION"));
  // At 0.3 s the 0.4 s fade is still running; the next 0.15 s takes it to 0.45 s, past the end.
  Seconds(0.3);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(cover.GetGameObject().ActiveSelf());
  Seconds(0.15);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(cover.Image()->Color(), Color::Clear());
}

// Whoever waits for the covered callback must get it even if the fade-in is cut short after 0.1 of
// its 0.5 s, and before the clear callback, so that the two steps stay in order.
TEST_F(CrossfadeTest, EndingAnUnfinishedCoverDeliversItsCallbackFirst) {
  CrossfadeBehaviour& cover = CreateCover(authored);
  std::vector<std::string> order;
  cover.BeginTransition([&] { order.push_back("covered"); });
  Seconds(0.1);
  cover.EndTransition([&] { order.push_back("clear"); });
  EXPECT_EQ(order, std::vector<std::string>{"covered"}) << "within the EndTransition call";
  Seconds(0.45);
  EXPECT_EQ(order, (std::vector<std::string>{"covered", "clear"}));
}

TEST_F(CrossfadeTest, AHalfTransparentCoverFadesOutInHalfTheTime) {
  CrossfadeBehaviour& cover = CreateCover({0, 0, 0, 0.5f});
  cover.BeginTransition(nullptr);
  Seconds(0.6);
  int done = 0;
  cover.EndTransition([&] { ++done; });
  // The fade should last 0.4 s × 0.5 = 0.2 s, so 0.15 s is too early and 0.25 s is enough.
  Seconds(0.15);
  EXPECT_EQ(done, 0);
  Seconds(0.1);  // 0.25 s > 0.4 s * 0.5
  EXPECT_EQ(done, 1);
}

// Without an image there is nothing to fade, yet both callbacks still run inside their calls, with
// no frame stepped, so a caller waiting on them does not hang.
TEST_F(CrossfadeTest, ACoverWithoutAnImageCallsStraightBack) {
  GameObject& object = engine.CreateGameObject("Bare");
  auto& cover = object.AddComponent<CrossfadeBehaviour>();
  int calls = 0;
  cover.BeginTransition([&] { ++calls; });
  cover.EndTransition([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "Bare: CrossfadeBehaviour needs an Image on its object"));
}

}  // namespace
}  // namespace makiru
