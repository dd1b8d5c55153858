// A steady frame allocates nothing: not a frame of the game left alone, nor one of the game
// tapped by a steady finger or played by the autoplay bot (the bot's own work aside), nor a
// frame of the engine in which a finger taps the interface. Allocations are counted by
// replacing the program's global operator new, which is why these tests are a program of
// their own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Game.h"
#include "app/TapDriver.h"
#include "game/InGameController.h"
#include "kit/CoroutineController.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/fx/Trail.h"
#include "platform/render/TextRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "support/CountingAllocator.h"

namespace makiru {
namespace {

constexpr double kFrame = 1.0 / 30;

// Allocations made by one call of `step`.
template <typename Step>
long long AllocationsOf(Step&& step) {
  const long long before = CountingAllocator::Allocations();
  step();
  return CountingAllocator::Allocations() - before;
}

TEST(SteadyFrameAllocation, TheCounterSeesAnAllocation) {
  static std::string* volatile kept;  // volatile, so the allocation cannot be left out
  const long long made = AllocationsOf([] {
    kept = new std::string(64, 'x');
    delete kept;
  });
  EXPECT_EQ(made, 2);  // the string and its characters
}

// The game on a save directory of its own, removed afterwards.
class SteadyGame : public ::testing::Test {
 protected:
  SteadyGame()
      : _dir(std::filesystem::temp_directory_path() /
             ("makiru-steady-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
  }
  ~SteadyGame() override { std::filesystem::remove_all(_dir); }

  GameOptions Options() const {
    GameOptions options;
    options.dataDir = _dir;
    return options;
  }

 private:
  std::filesystem::path _dir;
};

TEST_F(SteadyGame, AnIdleFrameAllocatesNothing) {
  Console::Capture quiet;
  Game game(Options());
  ASSERT_TRUE(game.Started());
  Engine& engine = game.GetEngine();
  // The first level settles: its objects are built, its hints and timers have started.
  engine.Advance(60, kFrame);
  for (int frame = 0; frame < 30 * 30; ++frame) {
    const long long made = AllocationsOf([&] { engine.Step(kFrame); });
    ASSERT_EQ(made, 0) << "frame " << frame << " of the steady idle run allocated";
  }
}

// What the steady frames of a played game showed.
struct SteadyRun {
  int measured = 0;     // frames whose allocations were counted
  int paying = 0;       // of those, frames in which the money changed
  int acting = 0;       // of those, frames whose queued input was handled
  int growing = 0;      // frames left out because they built new objects
  long long worst = 0;  // the most allocations of a measured frame
  long long worstFrame = -1;
};

// Plays `frames` frames after a warm-up of ten simulated minutes, in which pools, tween
// records, routine frames and event boxes grow to their working size (a tween record's timeline
// grows the first time its slot holds a longer sequence, and the slots take a few minutes to
// have all held the longest the game makes). `beforeFrame` queues the frame's input; `leftOut`
// says, after the frame, whether it is to be left out. Growth is not a steady frame and is left
// out: frames that build new objects (copies for a pool that ran dry). Every pooled copy out
// subscribes to InGameController::GameEnded, and how many are out at once grows with the levels
// played; so that a new most does not count as a steady frame's allocation, the warm-up leaves
// the event spare handler boxes for a few more copies than it saw.
template <typename BeforeFrame, typename LeftOut>
SteadyRun PlaySteadily(Engine& engine, int frames, BeforeFrame&& beforeFrame, LeftOut&& leftOut) {
  constexpr int kWarmUp = 600 * 30;
  for (int frame = 0; frame < kWarmUp; ++frame) {
    beforeFrame();
    engine.Step(kFrame);
  }
  {
    std::vector<ScopedConnection> more;
    for (int copy = 0; copy < 8; ++copy)
      more.emplace_back(InGameController::GameEnded.Add([](bool) {}));
  }
  SteadyRun run;
  for (int frame = 0; frame < frames; ++frame) {
    beforeFrame();
    const bool acting = engine.Events().HasQueuedInput();
    const std::size_t objects = engine.ObjectCount();
    const float money = PlayerData::Money();
    const long long made = AllocationsOf([&] { engine.Step(kFrame); });
    if (engine.ObjectCount() > objects) {
      ++run.growing;
      continue;
    }
    if (leftOut(money)) continue;
    ++run.measured;
    if (acting) ++run.acting;
    if (PlayerData::Money() != money) ++run.paying;
    if (made > run.worst) {
      run.worst = made;
      run.worstFrame = frame;
    }
  }
  return run;
}

// A finger tapping five times a second, as --tap-rate 5 does: every tap speeds the blades up,
// cuts pay money (the coin bar counts to the new total), pieces and coins come out of their
// pools and fly.
TEST_F(SteadyGame, ATappingFrameOfTheGameAllocatesNothing) {
  Console::Capture quiet;
  Game game(Options());
  ASSERT_TRUE(game.Started());
  Engine& engine = game.GetEngine();
  TapDriver finger(engine, 5);
  const SteadyRun run = PlaySteadily(
      engine, 60 * 30, [&] { finger.BeforeFrame(kFrame); }, [](float) { return false; });
  EXPECT_EQ(run.worst, 0) << "frame " << run.worstFrame << " of the steady tapping run allocated";
  EXPECT_GT(run.paying, 10) << "cuts paid money in the measured frames";
  EXPECT_GT(run.measured, 60 * 30 * 9 / 10);
}

// The bot playing as a person would. Its own look at the screen and its decisions are its
// business, not the game's, and happen before the counted frame; the game's handling of its
// taps, drags and swipes is counted. A purchase is an event, not a steady frame: it saves the
// player's progress and reports it, building their JSON texts, so a frame in which money was
// spent is left out, and so is the frame after it, where the purchase's work finishes.
TEST_F(SteadyGame, AnAutoplayFrameAllocatesNothingBesideTheBotsDecisions) {
  Console::Capture quiet;
  Game game(Options());
  ASSERT_TRUE(game.Started());
  Engine& engine = game.GetEngine();
  AutoplayBot bot(engine);
  bool spentBefore = false;
  int purchases = 0;
  const SteadyRun run = PlaySteadily(
      engine, 60 * 30, [&] { bot.BeforeFrame(kFrame); },
      [&](float moneyBefore) {
        const bool spent = PlayerData::Money() < moneyBefore;
        const bool leftOut = spent || spentBefore;
        spentBefore = spent;
        if (spent) ++purchases;
        return leftOut;
      });
  EXPECT_EQ(run.worst, 0) << "frame " << run.worstFrame << " of the steady autoplay run allocated";
  EXPECT_GT(run.paying, 10) << "cuts paid money in the measured frames";
  EXPECT_GT(run.acting, 60 * 30 / 6) << "the bot's input was handled in the measured frames";
  EXPECT_GT(run.measured, 60 * 30 * 9 / 10);
  EXPECT_GT(purchases, 0) << "the bot bought something in the measured minute";
}

// Keyed routines as a drag starts them: one that runs to its end, one overridden by the next
// start under its key, one stopped by key, each with a finish callback; once the runner has
// kept a few registry entries and handles, none of it allocates.
TEST(SteadyFrameAllocation, KeyedRoutinesStartStopAndFinishWithoutAllocating) {
  Engine engine;
  int calledBack = 0;
  int ended = 0;
  int stopped = 0;
  const ScopedConnection finished = CoroutineController::CoroutineFinished.Add(
      [&](ZelCoroutine&, bool isStopped) { ++(isStopped ? stopped : ended); });
  auto wait = [](int frames) -> Routine {
    for (int frame = 0; frame < frames; ++frame) co_yield Wait::NextFrame();
  };
  auto frames = [&](int count) {
    long long most = 0;
    for (int frame = 0; frame < count; ++frame)
      most = std::max(most, AllocationsOf([&] {
                        if (frame % 10 == 0) {
                          CoroutineController::StartCoroutine(
                              wait(2), "short", false, [&calledBack](bool) { ++calledBack; });
                          CoroutineController::StartCoroutine(
                              wait(30), "overridden", true, [&calledBack](bool) { ++calledBack; });
                          CoroutineController::StartCoroutine(wait(30), "stopped");
                        }
                        if (frame % 10 == 5) CoroutineController::StopCoroutine("stopped");
                        engine.Step(kFrame);
                      }));
    return most;
  };
  frames(50);  // the runner keeps entries and handles for what runs at once
  const int calledBefore = calledBack;
  const int endedBefore = ended;
  const int stoppedBefore = stopped;
  EXPECT_EQ(frames(300), 0);
  EXPECT_EQ(ended - endedBefore, 30) << "every short routine ran to its end";
  EXPECT_EQ(stopped - stoppedBefore, 60) << "every overridden and every stopped routine";
  EXPECT_EQ(calledBack - calledBefore, 60) << "the short and the overridden ones called back";
}

// Counts clicks and shows or hides a panel with each, so that taps change what is on screen.
class Toggle : public Component, public IPointerClickHandler {
 public:
  explicit Toggle(GameObject& panel) : _panel(panel) {}
  void OnPointerClick(PointerEventData&) override {
    ++_clicks;
    _panel.SetActive(!_panel.ActiveSelf());
  }
  int Clicks() const { return _clicks; }

 private:
  GameObject& _panel;
  int _clicks = 0;
};

// Pointer delivery, hit tests over a changing interface and the frame's hooks: what a tapping
// frame costs the engine once its buffers have grown.
TEST(SteadyFrameAllocation, ATappingFrameOfTheEngineAllocatesNothing) {
  EngineOptions options;
  options.screenWidth = 450;
  options.screenHeight = 975;
  Engine engine(options);
  auto& canvas = engine.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.SetReferenceResolution({450, 975});
  auto element = [&](const std::string& name, Rect area) -> GameObject& {
    GameObject& object = engine.CreateGameObject(name, &canvas.GetTransform());
    auto& rect = RectTransform::Of(object);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(area.Size());
    rect.SetAnchoredPosition(area.Min());
    object.AddComponent<Image>();
    return object;
  };
  GameObject& panel = element("Panel", {0, 600, 450, 300});
  for (int i = 0; i < 20; ++i)
    element("Row" + std::to_string(i), {0, 0, 450, 15})
        .GetTransform()
        .SetParent(&panel.GetTransform(), false);
  GameObject& button = element("Button", {100, 100, 250, 120});
  auto& toggle = button.AddComponent<Toggle>(panel);

  const Vector2 centre{225, 160};
  auto tapFrames = [&](int frames) {
    long long most = 0;
    for (int frame = 0; frame < frames; ++frame) {
      if (frame % 6 == 0) engine.Events().PointerDown(centre);
      if (frame % 6 == 1) engine.Events().PointerUp(centre);
      most = std::max(most, AllocationsOf([&] { engine.Step(kFrame); }));
    }
    return most;
  };
  tapFrames(60);  // the buffers grow to their working size
  const int clicksBefore = toggle.Clicks();
  EXPECT_EQ(tapFrames(300), 0);
  EXPECT_EQ(toggle.Clicks() - clicksBefore, 50);
}

// What a tap and a cut set moving, the way the game's blades, pieces and coins do it: a set of
// blades re-spun at a new speed on every tap, a trail behind a blade, a piece spun and thrown
// in a sequence, and a coin's text scaled, raised and faded in and out before a callback
// hands it back. Once the tween records and the trail have grown, none of it allocates.
TEST(SteadyFrameAllocation, TheAnimationsOfTapsAndCutsAllocateNothing) {
  Engine engine;
  GameObject& blades = engine.CreateGameObject("Blades");
  GameObject& blade = engine.CreateGameObject("Blade", &blades.GetTransform());
  blade.GetTransform().SetLocalPosition({2, 0, 0});
  auto& trail = blade.AddComponent<Trail>();
  trail.SetTime(0.3f);
  GameObject& piece = engine.CreateGameObject("Piece");
  GameObject& coin = engine.CreateGameObject("Coin");
  auto& text = coin.AddComponent<TextRenderer>();
  Tween spin;
  int handedBack = 0;

  auto tap = [&](float speed) {
    spin.Kill();
    spin = Tweens::LocalRotate(blades.GetTransform(), {0, 0, 360}, speed, RotateMode::LocalAxisAdd)
               .SetEase(Ease::Linear)
               .SetLoops(-1);
  };
  auto cut = [&] {
    Transform& t = piece.GetTransform();
    t.SetLocalPosition(Vector3::Zero());
    Sequence drop = Tweens::Sequence();
    drop.Append(Tweens::LocalRotate(t, {0, 0, 180}, 0.3f, RotateMode::LocalAxisAdd));
    drop.Join(Tweens::Jump(t, {1, -2, 0}, 1, 1, 0.4f));

    Transform& c = coin.GetTransform();
    TextRenderer* label = &text;
    auto color = [label] { return label->Color(); };
    auto setColor = [label](Color value) { label->SetColor(value); };
    Sequence rise = Tweens::Sequence();
    rise.SetTarget(&c);
    rise.Append(Tweens::Scale(c, 1.0f, 0.2f)).Append(Tweens::MoveY(c, 1, 0.2f));
    Tweens::ToAlpha(color, setColor, 1, 0.1f).SetTarget(label);
    rise.Append(Tweens::ToAlpha(color, setColor, 0, 0.2f).SetTarget(label));
    rise.AppendCallback([&handedBack] { ++handedBack; });
  };
  auto frames = [&](int count) {
    long long most = 0;
    for (int frame = 0; frame < count; ++frame)
      most = std::max(most, AllocationsOf([&] {
                        if (frame % 6 == 0) tap(frame % 12 == 0 ? 0.5f : 0.7f);
                        if (frame % 9 == 0) cut();
                        engine.Step(kFrame);
                      }));
    return most;
  };
  frames(90);  // the records and the trail grow to their working size
  const int handedBefore = handedBack;
  EXPECT_EQ(frames(900), 0);
  EXPECT_EQ(handedBack - handedBefore, 100) << "every coin finished its rise";
  EXPECT_GT(trail.Points().size(), 2u) << "the blade draws a trail";
  EXPECT_NE(blades.GetTransform().LocalEulerAngles().z, 0) << "the blades turn";
}

}  // namespace
}  // namespace makiru
