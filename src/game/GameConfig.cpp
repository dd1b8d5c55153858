#include "game/GameConfig.h"

namespace makiru {

bool GameConfig::UpgradesAvailable = true;

}  // namespace makiru
