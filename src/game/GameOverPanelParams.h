#pragma once
// What the game-over panel opens with: the outcome of the level, the coins it pays out, and
// the callback it must invoke exactly once when it has finished. A panel request of content
// type "GameOverPanel".

#include <functional>
#include <memory>
#include <utility>

#include "game/GameContentTypes.h"
#include "navigation/PanelParams.h"

namespace makiru {

struct GameOverPanelParams : PanelParams {
  GameOverPanelParams(bool success, int coins, std::function<void()> completed)
      : PanelParams(GameContentTypes::GameOverPanel),
        isSuccess(success),
        earnedCoin(coins),
        onCompleted(std::move(completed)) {}

  std::shared_ptr<PanelParams> CreateShallowCopy() const override {
    return std::make_shared<GameOverPanelParams>(*this);
  }

  bool isSuccess;
  int earnedCoin;
  std::function<void()> onCompleted;
};

}  // namespace makiru
