#pragma once
// The game's switches that several components share.

namespace makiru {

class GameConfig {
 public:
  // False while a tutorial plays; upgrade buttons ignore presses meanwhile.
  static bool UpgradesAvailable;
};

}  // namespace makiru
