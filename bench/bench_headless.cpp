// Headless play as the command line runs it, measured on both clocks in one program: how many
// simulated seconds an hour-long run gets through per second of wall-clock time and per second
// of the processor's time, with no input, with a finger tapping five times a second, and with
// the autoplay bot; and how many
// heap allocations a steady frame of each makes (the bot's own look at the screen aside),
// counted by a counting allocator.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Game.h"
#include "app/TapDriver.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/ui/EventSystem.h"
#include "support/CountingAllocator.h"

namespace makiru {
namespace {

constexpr double kFrame = 1.0 / 30;

enum class Play { Idle, Tapping, Autoplay };

std::filesystem::path FreshDataDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("makiru-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `frames` frames of a fresh game played as `play`; `observe` sees every Step.
void RunGame(Play play, long long frames, const std::function<void(Engine&, long long)>& observe) {
  const auto dir = FreshDataDir("headless");
  {
    GameOptions options;
    options.dataDir = dir;
    Game game(options);
    Engine& engine = game.GetEngine();
    TapDriver finger(engine, 5);
    AutoplayBot bot(engine);
    for (long long i = 0; i < frames && !engine.QuitRequested(); ++i) {
      if (play == Play::Tapping) finger.BeforeFrame(kFrame);
      if (play == Play::Autoplay) bot.BeforeFrame(kFrame);
      observe(engine, i);
    }
    engine.Quit();
  }
  std::filesystem::remove_all(dir);
}

// The processor time this process has used, in seconds: on a machine shared with other work
// it says more about the game's own cost than the wall clock does.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_HeadlessHour(benchmark::State& state, Play play) {
  Console::Capture quiet;
  constexpr double kSimulated = 3600;
  double simulatedPerWall = 0;
  double simulatedPerCpu = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ProcessSeconds();
    RunGame(play, static_cast<long long>(kSimulated / kFrame),
            [](Engine& engine, long long) { engine.Step(kFrame); });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulatedPerWall = kSimulated / wall;
    simulatedPerCpu = kSimulated / (ProcessSeconds() - cpuBegin);
  }
  state.counters["sim_s_per_wall_s"] = simulatedPerWall;
  state.counters["sim_s_per_cpu_s"] = simulatedPerCpu;
}
BENCHMARK_CAPTURE(BM_HeadlessHour, idle, Play::Idle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_HeadlessHour, tap_rate_5, Play::Tapping)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeadlessHour, autoplay, Play::Autoplay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Allocations of the frames after a warm-up of two simulated minutes, over one more minute;
// the same over the frames without input, neither queued for the frame nor for the one
// before (where what a press set off, a purchase's reports for instance, finishes); and over
// the steady frames, input handled included: all but the frames that spent money (a purchase
// saves and reports progress), the frame after each, and frames that built new objects.
void BM_AllocationsPerSteadyFrame(benchmark::State& state, Play play) {
  Console::Capture quiet;
  constexpr long long kWarmUp = 120 * 30;
  constexpr long long kMeasured = 60 * 30;
  long long allocations = 0;
  long long worst = 0;
  long long quietFrames = 0;
  long long quietAllocations = 0;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  for (auto _ : state) {
    allocations = 0;
    worst = 0;
    quietFrames = 0;
    quietAllocations = 0;
    steadyFrames = 0;
    steadyAllocations = 0;
    bool inputBefore = false;
    bool spentBefore = false;
    RunGame(play, kWarmUp + kMeasured, [&](Engine& engine, long long frame) {
      const bool input = engine.Events().HasQueuedInput();
      const float money = PlayerData::Money();
      const std::size_t objects = engine.ObjectCount();
      const long long before = CountingAllocator::Allocations();
      engine.Step(kFrame);
      const long long made = CountingAllocator::Allocations() - before;
      const bool withoutInput = !input && !inputBefore;
      inputBefore = input;
      const bool spent = PlayerData::Money() < money;
      const bool steady = !spent && !spentBefore && engine.ObjectCount() <= objects;
      spentBefore = spent;
      if (frame < kWarmUp) return;
      allocations += made;
      worst = std::max(worst, made);
      if (steady) {
        ++steadyFrames;
        steadyAllocations += made;
      }
      if (!withoutInput) return;
      ++quietFrames;
      quietAllocations += made;
    });
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kMeasured;
  state.counters["worst_frame"] = static_cast<double>(worst);
  state.counters["allocs_per_frame_without_input"] =
      quietFrames > 0 ? static_cast<double>(quietAllocations) / quietFrames : 0;
  state.counters["frames_without_input"] = static_cast<double>(quietFrames);
  state.counters["allocs_per_steady_frame"] =
      steadyFrames > 0 ? static_cast<double>(steadyAllocations) / steadyFrames : 0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
}
BENCHMARK_CAPTURE(BM_AllocationsPerSteadyFrame, idle, Play::Idle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocationsPerSteadyFrame, tap_rate_5, Play::Tapping)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocationsPerSteadyFrame, autoplay, Play::Autoplay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace makiru
