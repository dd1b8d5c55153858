// The cost of one save of the player's stats with every stat of the game's table changed:
// the writes into the key-value store and the commit of the SQLite file (an fsync). This is
// what the 15-second save routine, a pause or a quit costs at most.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

void BM_SaveDirtyStatsAllDirty(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("makiru-bench-stats-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    Engine engine({.storePath = dir / "save.db"});
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    float money = 0;
    for (auto _ : state) {
      PlayerData::SetMoney(money += 1);
      for (const auto& entry : PlayerData::Stats()) entry.stat->SetIsDirty(true);
      PlayerStats::SaveDirtyStats();
    }
    state.counters["stats"] = static_cast<double>(PlayerData::Stats().Size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveDirtyStatsAllDirty)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace makiru
