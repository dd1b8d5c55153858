#pragma once
// What the game-over panel opens with: the outcome of the level, the coins it pays out, and
// the callback it must invoke exactly once when it has finished.

#include <functional>
#include <utility>

#include "game/GameContentTypes.h"

namespace makiru {

struct GameOverPanelParams {
  GameOverPanelParams(bool success, int coins, std::function<void()> completed)
      : isSuccess(success), earnedCoin(coins), onCompleted(std::move(completed)) {}

  static constexpr const char* ContentType = GameContentTypes::GameOverPanel;
  bool isSuccess;
  int earnedCoin;
  std::function<void()> onCompleted;
};

}  // namespace makiru
