#pragma once
// The game's switches that several components share.

#include "platform/ClassWideReset.h"

namespace makiru {

class GameConfig {
 public:
  // False while a tutorial plays; upgrade buttons ignore presses meanwhile.
  static bool UpgradesAvailable;

 private:
  static const ClassWideReset _reset;
};

}  // namespace makiru
