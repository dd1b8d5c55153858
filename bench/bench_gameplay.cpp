// The cost of play: one frame of the real game on a fully opened level (every slot open, the
// plate full, pieces in flight), on the first level and on the busiest, and how many simulated
// seconds a headless run gets through per second of wall-clock time over ten simulated minutes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Game.h"
#include "app/TapDriver.h"
#include "game/EatableSushiBehaviour.h"
#include "game/EconomyController.h"
#include "game/SushiSlotBehaviour.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/store/KeyValueStore.h"

namespace makiru {
namespace {

constexpr double kFrame = 1.0 / 30;

std::filesystem::path FreshDataDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("makiru-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

int FilledPlaces(Engine& engine) {
  int filled = 0;
  for (const EatableSushiBehaviour* place : engine.FindObjectsOfType<EatableSushiBehaviour>())
    filled += place->HasSushi() ? 1 : 0;
  return filled;
}

int OpenSlots(Engine& engine) {
  int open = 0;
  for (const SushiSlotBehaviour* slot : engine.FindObjectsOfType<SushiSlotBehaviour>())
    open += slot->IsActiveAndEnabled() ? 1 : 0;
  return open;
}

// One frame of `playerLevel` on a saved game whose count upgrades have opened every slot.
void FrameOfAFullBoard(benchmark::State& state, int playerLevel, int countLevel) {
  Console::Capture quiet;
  const auto dir = FreshDataDir("full-" + std::to_string(playerLevel));
  {
    KeyValueStore store(Game::StorePath(dir));
    store.SetInt("PlayerLevel", playerLevel);
    store.SetInt("CurrentCountLevel", countLevel);
    store.Save();
  }
  {
    GameOptions options;
    options.dataDir = dir;
    Game game(options);
    Engine& engine = game.GetEngine();
    TapDriver finger(engine, 5);
    // Play until the plate is full; taps keep the blades at touch speed, so pieces fly.
    for (int i = 0; i < 30 * 600 && FilledPlaces(engine) < 20; ++i) {
      finger.BeforeFrame(kFrame);
      engine.Step(kFrame);
    }
    state.counters["plate_pieces"] = FilledPlaces(engine);
    state.counters["slots"] = EconomyController::SlotCountLimit;
    state.counters["open_slots"] = OpenSlots(engine);
    for (auto _ : state) {
      finger.BeforeFrame(kFrame);
      engine.Step(kFrame);
    }
  }
  std::filesystem::remove_all(dir);
}

void BM_FrameOfAFullBoard(benchmark::State& state) {
  FrameOfAFullBoard(state, 1, 14);
}
BENCHMARK(BM_FrameOfAFullBoard)->Unit(benchmark::kMicrosecond);

// The busiest level: the most slots, all open.
void BM_BusyFrameOfLevel3(benchmark::State& state) {
  FrameOfAFullBoard(state, 3, 32);
}
BENCHMARK(BM_BusyFrameOfLevel3)->Unit(benchmark::kMicrosecond);

void BM_HeadlessSpeedUp(benchmark::State& state) {
  Console::Capture quiet;
  constexpr double kSimulated = 600;
  double simulatedPerWall = 0;
  for (auto _ : state) {
    const auto dir = FreshDataDir("speed");
    const auto begin = std::chrono::steady_clock::now();
    {
      GameOptions options;
      options.dataDir = dir;
      Game game(options);
      Engine& engine = game.GetEngine();
      AutoplayBot bot(engine);
      for (int i = 0; i < static_cast<int>(kSimulated * 30); ++i) {
        bot.BeforeFrame(kFrame);
        engine.Step(kFrame);
      }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulatedPerWall = kSimulated / wall;
    std::filesystem::remove_all(dir);
  }
  state.counters["sim_s_per_wall_s"] = simulatedPerWall;
}
BENCHMARK(BM_HeadlessSpeedUp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace makiru
