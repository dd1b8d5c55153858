#pragma once
// The five-row window of the league table and the animation of the player's climb: the
// player's row stays in place, grows, counts its rank down and shrinks back, while the
// competitor rows scroll down behind it like a conveyor. A row that leaves the window at the
// bottom re-enters at the top as a new competitor five places better, so the scroll distance
// (55.5 units per place gained) shows the overtaken competitors passing the player.
//
//   frame.UpdateProgress(10, 1.0f, 3);      // rank 10 gaining 3: #8 #9 YOU#10 #11 #12
//   frame.ReorderCompetitors([] { ... });   // grow 0.5 s, scroll 1 s, shrink 0.5 s:
//                                           // #5 #6 YOU#7 #8 #9, then the callback
//
// The rows are laid out by the template, centred 55.5 units apart with row 0 at the top, under
// a mask that clips them to the window. Template data:
//   { "type": "LeaderboardCompetitorsFrame", "database": "Database",
//     "competitorElements": ["Rows/Row0", "Rows/Row1", "Rows/Row2", "Rows/Row3", "Rows/Row4"] }
//
// Lifetime: the grow-and-shrink sequence is linked to the frame and killed when the frame is
// disabled; the rows stop their own scrolls.

#include <functional>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardCompetitorElement.h"
#include "leaderboard/LeaderboardDatabase.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

namespace makiru {

class LeaderboardCompetitorsFrame final : public Component {
 public:
  static constexpr float CompetitorElementHeight = 47.0f;
  static constexpr float GapBetweenCompetitorElements = 8.5f;
  static constexpr float OneUnitMovementAmount = 55.5f;
  static constexpr float BottomToTopTransferringGap = 138.75f;
  static constexpr float CompetitorElementScaleAmount = 1.1f;
  static constexpr float CompetitorElementScaleTime = 0.5f;
  static constexpr float CompetitorElementCountAboveTheFirstPosition = 1.0f;

  Event<> OrderingCompleted;

  // Places gained times the scroll cycle (two transfer gaps) over the number of rows.
  float MovementAmount() const;

  void SetCompetitors(int playerCurrentPosition, int progressAmount);
  void UpdateProgress(int playerCurrentPosition, float movementTime, int progressAmount);
  void ReorderCompetitors(std::function<void()> onSequenceCompleted);
  void Reset();

  void SetReorderingTime(float seconds) { _reorderingTime = seconds; }
  float ReorderingTime() const { return _reorderingTime; }
  void SetProgressAmount(int progressAmount) { _progressAmount = progressAmount; }
  int ProgressAmount() const { return _progressAmount; }
  int PlayerNewPosition() const { return _playerNewPosition; }
  int PlayerArrayPosition() const { return _playerArrayPosition; }
  LeaderboardCompetitorElement* PlayerElement() const { return _playerElement.Get(); }
  // The rows, top first; the links that resolved.
  const std::vector<Ref<LeaderboardCompetitorElement>>& CompetitorElements();

  // 1 when row g passes the player's row during the scroll, else 0.
  int GetCompetitorCycleMarginToPlayer(int g) const;

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { ResolveLinks(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The frame may be filled while its panel is still inactive, before Awake.
  void ResolveLinks();
  void OnPlayerGrown();
  void OnCompetitorElementSentToTop(LeaderboardCompetitorElement& row);
  int RowCount() const { return static_cast<int>(_competitorElements.size()); }

  std::string _databasePath;
  std::vector<std::string> _competitorElementPaths;
  Ref<LeaderboardDatabase> _database;
  std::vector<Ref<LeaderboardCompetitorElement>> _competitorElements;
  Ref<LeaderboardCompetitorElement> _playerElement;
  Sequence _orderingSequence;
  float _reorderingTime = 0.5f;
  int _progressAmount = 0;
  int _playerNewPosition = 0;
  int _playerArrayPosition = 0;
  bool _linked = false;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
