#pragma once
// Content type ids of the game's own screens.

namespace makiru {

struct GameContentTypes {
  static constexpr const char* GameOverPanel = "GameOverPanel";
  static constexpr const char* InGamePanel = "InGamePanel";
  static constexpr const char* LoadingPanel = "LoadingPanel";
};

}  // namespace makiru
