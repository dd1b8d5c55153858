/*
 * Checks the replay script from text to click. ParseReplay and LoadReplay return either a list of
 * timed pointer steps or a ReplayError, and the first tests compare these exactly or by a part of
 * the message. ReplayPlayer then turns design pixels into screen positions and, fed before each
 * frame, hands the steps that are due to the engine's event system, where a real button counts the
 * clicks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ReplayScript.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

// A script that is refused fails the test with the parser's message and yields an empty list, so
// the caller's comparison still runs.
std::vector<ReplayStep> Steps(const std::string& text) {
  auto parsed = ParseReplay(text, "taps.txt");
  if (auto* error = std::get_if<ReplayError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<ReplayStep>>(parsed);
}

std::string ErrorOf(const std::string& text) {
  auto parsed = ParseReplay(text, "taps.txt");
  if (auto* error = std::get_if<ReplayError>(&parsed)) return error->message;
  ADD_FAILURE() << "accepted: " << text;
  return {};
}

TEST(ReplayScript, ReadsActionsAndSkipsCommentsAndBlankLines) {
  // Covers the loose parts of the format: a leading blank, a tab as separator, a comment after the
  // values, a time without decimals and a fractional position.
  const auto steps = Steps(
      "# a swipe up, then a tap\n"
      "\n"
      "0.50 press 562 1200\n"
      "  0.55\tmove 562 900   # half way\n"
      "0.60 release 562 900\n"
      "1 tap 10.5 20\n");
  const std::vector<ReplayStep> expected{{0.5, PointerAction::Press, {562, 1200}},
                                         {0.55, PointerAction::Move, {562, 900}},
                                         {0.6, PointerAction::Release, {562, 900}},
                                         {1.0, PointerAction::Tap, {10.5f, 20}}};
  EXPECT_EQ(steps, expected);
}

TEST(ReplayScript, NamesTheLineAndWhatIsWrongWithIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.5 jump 1 2", "taps.txt:1: unknown action \"jump\""},
      {"# start\nsoon press 1 2", "taps.txt:2: the line must start with a time"},
      {"-1 press 1 2", "taps.txt:1: the line must start with a time"},
      {"0.5 press 1", "taps.txt:1: press needs a position"},
      {"0.5 press x 2", "taps.txt:1: press needs a position"},
      {"0.5 press 1 2 3", "taps.txt:1: unexpected \"3\""},
      {"1 tap 1 2\n0.5 tap 1 2", "taps.txt:2: the time"},
      {"0.5", "taps.txt:1: unknown action \"\""},
  };
  for (const auto& [text, message] : cases)
    EXPECT_NE(ErrorOf(text).find(message), std::string::npos) << text << " → " << ErrorOf(text);
}

TEST(ReplayScript, AMissingFileIsAnErrorNamingItAndTheReason) {
  auto loaded = LoadReplay("/nonexistent/taps.txt");
  ASSERT_TRUE(std::holds_alternative<ReplayError>(loaded));
  EXPECT_EQ(std::get<ReplayError>(loaded).message,
            "cannot read the replay file /nonexistent/taps.txt: No such file or directory");
}

// Everything after a NUL would be lost to a reader that stops there.
TEST(ReplayScript, ANulByteIsRefusedWithItsLine) {
  using namespace std::string_literals;
  // The s suffix keeps the text beyond the NUL. As a plain literal it would end at "1 tap 1 2" and
  // parse without an error.
  EXPECT_EQ(ErrorOf("0.5 tap 1 2\n1 tap 1 2\0 3 tap 4 5\n"s),
            "taps.txt:2: the line holds a NUL byte");
}

TEST(ReplayScript, AFolderIsNoReplay) {
  const auto folder = std::filesystem::temp_directory_path();
  auto loaded = LoadReplay(folder);
  ASSERT_TRUE(std::holds_alternative<ReplayError>(loaded));
  EXPECT_EQ(std::get<ReplayError>(loaded).message,
            "cannot read the replay file " + folder.string() + ": it is a folder");
}

TEST(ReplayPlayer, ScalesDesignPixelsToTheScreenWithYUp) {
  // Script positions count down from the top left, screen positions up from the bottom left. So y
  // = 0 becomes 975 and y = 2436 becomes 0, while x scales by 450 / 1125 = 0.4, taking 562.5 to
  // 225.
  EXPECT_EQ(ReplayPlayer::ToScreen({0, 0}, 450, 975), (Vector2{0, 975}));
  EXPECT_EQ(ReplayPlayer::ToScreen({1125, 2436}, 450, 975), (Vector2{450, 0}));
  const Vector2 middle = ReplayPlayer::ToScreen({562.5f, 1218}, 450, 975);
  EXPECT_FLOAT_EQ(middle.x, 225);
  EXPECT_FLOAT_EQ(middle.y, 487.5f);
}

// A button in the middle of the screen counts its clicks.
class ReplayIntoInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& hud = engine.CreateGameObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& object = engine.CreateGameObject("Button", &hud.GetTransform());
    object.AddComponent<Image>();
    RectTransform::Of(object).SetSizeDelta({400, 200});
    _clicks = object.AddComponent<Button>().OnClick().AddListener([this] { ++clicks; });
  }
  // Runs frames of 0.1 s, feeding the player before each, as the runs do.
  void Run(ReplayPlayer& player, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The player gets the time at which the frame starts, so a step waits for the first frame
      // starting at or after its own time.
      player.Feed(engine.Time().RealtimeSinceStartup(), engine.Events(), engine.ScreenWidth(),
                  engine.ScreenHeight());
      engine.Step(0.1);
    }
  }
  // Declared before _clicks, and so destroyed after it: the connection is released while the
  // button still exists.
  Engine engine;
  int clicks = 0;
  ScopedConnection _clicks;
};

TEST_F(ReplayIntoInterface, ActionsArriveAsTheirTimesComeAndClickWhatTheyHit) {
  ReplayPlayer player(
      Steps("0.25 tap 562 1218\n"      // on the button
            "0.45 press 562 1218\n"    // pressed on it ...
            "0.65 release 562 1218\n"  // ... released on it: a second click
            "0.85 tap 50 50\n"));      // far from it
  Run(player, 3);                      // frames start at 0, 0.1, 0.2: the first tap is not yet due
  EXPECT_EQ(clicks, 0);
  // The fourth frame starts at 0.3, past the tap's 0.25.
  Run(player, 1);
  EXPECT_EQ(clicks, 1);
  // Frames at 0.4, 0.5 and 0.6: the press goes in at 0.5, but the release at 0.65 is not due yet.
  Run(player, 3);
  EXPECT_EQ(clicks, 1);  // pressed, not yet released
  // Frames at 0.7, 0.8 and 0.9: the release makes the second click, and the last tap misses the
  // button, so the count stays at 2.
  Run(player, 3);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(player.Finished());
}

}  // namespace
}  // namespace makiru
