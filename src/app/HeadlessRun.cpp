#include "app/HeadlessRun.h"

#include <cmath>

#include "app/Game.h"
#include "app/TapDriver.h"
#include "backend/ZelTqControllerBase.h"
#include "game/InGameController.h"
#include "persistence/PlayerData.h"

namespace makiru {

int RunHeadless(const CommandLine& options, std::ostream& out) {
  GameOptions gameOptions;
  gameOptions.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  Game game(gameOptions);
  if (!game.Started()) return 1;
  Engine& engine = game.GetEngine();

  const double frame = 1.0 / options.fps;
  const long long frames = std::llround(options.seconds * options.fps);
  TapDriver finger(engine, options.tapRate);
  long long ran = 0;
  for (; ran < frames && !engine.QuitRequested(); ++ran) {
    finger.BeforeFrame(frame);
    engine.Step(frame);
  }
  engine.Quit();

  const InGameController* inGame = engine.FindObjectOfType<InGameController>();
  const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
  Json summary;
  // Counted from the frames rather than summed clock time, which carries rounding noise.
  summary["sim_seconds"] = static_cast<double>(ran) / options.fps;
  summary["frames"] = ran;
  summary["gate_open"] = ZelTqControllerBase::IsInitialized();
  summary["player_level"] = PlayerData::PlayerLevel();
  summary["level"] = level ? level->GetGameObject().Name() : std::string();
  summary["money"] = PlayerData::Money();
  out << summary.dump() << std::endl;
  return 0;
}

}  // namespace makiru
