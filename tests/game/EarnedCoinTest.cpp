#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

// Keeps the reward each game-over panel is opened with.
class RewardRecorder final : public PanelNavigator {
 public:
  void Open(const std::string&) override {}
  void ChangePanel(const std::string&) override {}
  void ChangePanel(GameOverPanelParams params) override { rewards.push_back(params.earnedCoin); }
  void Close() override {}

  std::vector<int> rewards;
};

// The reward of a level is a whole number drawn evenly from 100 to 199: over a thousand
// endings every value turns up, and none outside.
TEST(EarnedCoin, EachEndingDrawsTheRewardEvenlyFromOneHundredToOneHundredNinetyNine) {
  PlayerData::RestoreDefaults();
  Console::Capture console;  // a "GameoverPanel" line per ending
  RewardRecorder panels;
  GameFlowServices::Connect(static_cast<PanelNavigator*>(&panels));
  {
    Engine engine;
    RegisterGameComponents(engine.Registry());
    auto& inGame = engine.CreateGameObject("InGame").AddComponent<InGameController>();
    constexpr int kEndings = 1000;
    for (int i = 0; i < kEndings; ++i) {
      inGame.EndGame(true);
      engine.Advance(1.05, 0.05);
    }
    ASSERT_EQ(panels.rewards.size(), static_cast<std::size_t>(kEndings));
    const auto [least, most] = std::minmax_element(panels.rewards.begin(), panels.rewards.end());
    EXPECT_EQ(*least, 100);
    EXPECT_EQ(*most, 199);
    std::vector<int> counts(100, 0);
    for (int reward : panels.rewards)
      if (reward >= 100 && reward < 200) ++counts[static_cast<std::size_t>(reward - 100)];
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 0) << "every value can be drawn";
    EXPECT_LT(*std::max_element(counts.begin(), counts.end()), 30) << "none is favoured";
  }
  GameFlowServices::Connect(static_cast<PanelNavigator*>(nullptr));
}

}  // namespace
}  // namespace makiru
