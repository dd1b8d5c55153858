// What a quality level saves in drawing: the game's first screen drawn offscreen at the full
// 1125 x 2436, as a screenshot draws it, with the display's resolution at a level's share
// (level + 8) / 18 and the frame stretched to the picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "app/Game.h"
#include "app/Screenshot.h"
#include "backend/ZelTqControllerBase.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

void BM_DrawGameAtQualityLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const Resolution full{1125, 2436};
  Game game(GameOptions{});
  Engine& engine = game.GetEngine();
  engine.SetScreenSize(full.width, full.height);
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 30);  // past the loading cover
  auto opened = OffscreenCamera::Open({full.width, full.height});
  if (auto* problem = std::get_if<std::string>(&opened)) {
    state.SkipWithError(problem->c_str());
    return;
  }
  auto camera = std::move(std::get<std::unique_ptr<OffscreenCamera>>(opened));
  const Resolution drawing = ZelTqControllerBase::QualityResolution(level, full);
  engine.GetDisplay().SetResolution(drawing);
  for (auto _ : state) camera->Draw(engine);
  state.counters["drawn_pixels"] = static_cast<double>(drawing.width) * drawing.height;
}
BENCHMARK(BM_DrawGameAtQualityLevel)
    ->Arg(10)
    ->Arg(7)
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace makiru
