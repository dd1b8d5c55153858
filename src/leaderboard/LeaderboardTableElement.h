#pragma once
// The league table of the game-over panel: it decides the player's progress through the
// leagues after each level and has the rows (LeaderboardCompetitorsFrame) play the climb.
//
//   table.Initialize();                        // first opening: a new player enters league 0
//   table.UpdateLeaderboard();                 // every opening: gain drawn, rows filled
//   table.PlayUpdateAnimation([] { ... });     // new rank saved, rows reordered, then the callback
//   table.Reset();                             // when the panel closes
//
// Standing, saved through PlayerData: the league index and the rank (1 = top). A player at
// rank 1 moves to the last rank of the next league at the next update; rank 1 of the last
// league is final, and later updates gain nothing and animate nothing.
//
// Template data (paths below the table's object, and the resource path of the leagues):
//   { "type": "LeaderboardTableElement", "competitorsFrame": "Frame",
//     "leagueIndicatorElements": ["Leagues/L0", "Leagues/L1"], "leagueIndicatorText": "Title",
//     "leagueData": "Leaderboard/Leagues" }
// League data that cannot be loaded, or a saved standing outside the leagues, is reported on
// the error console; the table then does nothing or repairs the standing to the nearest valid
// one, and never fails the panel.

#include <functional>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardCompetitorsFrame.h"
#include "leaderboard/LeaderboardLeagueIndicatorElement.h"
#include "leaderboard/LeagueData.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace makiru {

class LeaderboardTableElement final : public Component {
 public:
  static constexpr float PlayerElementMoveMinTime = 0.5f;
  static constexpr float PlayerElementMoveMaxTime = 2.0f;

  Event<> ProgressUpdateCompleted;

  void Initialize();
  void UpdateLeaderboard();
  void PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete);
  void Reset();

  // Rank 1 of the last league.
  bool IsLeaderboardCompleted() const;
  // From PlayerElementMoveMinTime for a gain of 1 or less to PlayerElementMoveMaxTime for 20 or
  // more, linear in between.
  static float ReorderingTimeFor(int gain);

  const std::vector<makiru::LeagueData>& LeagueData() const { return _leagueData; }
  void SetLeagueData(std::vector<makiru::LeagueData> leagues) { _leagueData = std::move(leagues); }
  int PlayerCurrentPosition() const { return _playerCurrentPosition; }
  int ProgressAmount() const { return _progressAmount; }
  int CurrentLeagueDataIndex() const { return _currentLeagueDataIndex; }
  const makiru::LeagueData& CurrentLeagueData() const { return _currentLeagueData; }
  LeaderboardCompetitorsFrame* CompetitorsFrame();

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { ResolveLinks(); }
  void OnDestroy() override;

 private:
  // The table is driven while its panel is still inactive, before Awake.
  void ResolveLinks();
  void LoadLeagueData();
  // Brings a saved standing that the leagues cannot hold back inside them.
  void RepairStanding();
  void SetIndicators();
  void OnOrderingCompleted();

  std::string _competitorsFramePath, _leagueIndicatorTextPath, _leagueDataPath;
  std::vector<std::string> _leagueIndicatorPaths;
  Ref<LeaderboardCompetitorsFrame> _competitorsFrame;
  std::vector<Ref<LeaderboardLeagueIndicatorElement>> _leagueIndicatorElements;
  Ref<Text> _leagueIndicatorText;
  std::vector<makiru::LeagueData> _leagueData;
  int _playerCurrentPosition = 1;
  int _progressAmount = 0;
  int _currentLeagueDataIndex = 0;
  makiru::LeagueData _currentLeagueData;
  bool _updated = false;
  bool _linked = false;
  ScopedConnection _ordering;
};

}  // namespace makiru
