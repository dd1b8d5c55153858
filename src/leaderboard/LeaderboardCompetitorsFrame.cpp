/*
 * Assigns ranks, names and flags to the rows of the window and plays the climb as a sequence: the
 * player's row grows, the other rows scroll while the rank counts, and the row shrinks back.
 * UpdateProgress stores the gain and scroll time and fills the rows; ReorderCompetitors then
 * animates from those values, so it has to come second. During the scroll each row reports when it
 * wraps to the top, and the frame gives it a new competitor. The scroll leaves rows in other slots
 * than their indices, so Reset belongs before the next fill.
 */
#include "leaderboard/LeaderboardCompetitorsFrame.h"

#include <algorithm>

#include "leaderboard/SceneLinks.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {

namespace {

// The interface draws siblings in order, so the last child is drawn over the others. The
// transform offers no reordering of its own: taking the row out and putting it back appends
// it, with its local pose (and so its anchored position) untouched.
void MoveToLastSibling(Transform& transform) {
  Transform* parent = transform.Parent();
  // A row that is already last, or has no parent, needs no reattaching.
  if (!parent || transform.SiblingIndex() + 1 == static_cast<int>(parent->ChildCount())) return;
  transform.SetParent(nullptr, false);
  transform.SetParent(parent, false);
}

using RowHandler = EventHandler<LeaderboardCompetitorElement&>;

}  // namespace

void LeaderboardCompetitorsFrame::Configure(const Json& fields) {
  _databasePath = ReadPath(fields, "database", _databasePath);
  if (fields.contains("competitorElements"))
    _competitorElementPaths = ReadPaths(fields, "competitorElements");
}

// A row that does not resolve is skipped and later ones move up an index, so RowCount() counts the
// rows found, not the paths given. Running once also keeps each row subscribed a single time.
void LeaderboardCompetitorsFrame::ResolveLinks() {
  if (_linked) return;
  _linked = true;
  _database = FindLinked<LeaderboardDatabase>(*this, _databasePath, "_database");
  for (const std::string& path : _competitorElementPaths)
    if (auto* row = FindLinked<LeaderboardCompetitorElement>(*this, path, "_competitorElements"))
      _competitorElements.emplace_back(row);
  if (_competitorElements.empty())
    Console::Error(GetGameObject().Name() + ": the league table frame has no rows");
  for (const auto& row : _competitorElements)
    _subscriptions += row->SentToTop.Add(
        RowHandler::Bind<&LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop>(this));
}

const std::vector<Ref<LeaderboardCompetitorElement>>&
LeaderboardCompetitorsFrame::CompetitorElements() {
  ResolveLinks();
  return _competitorElements;
}

float LeaderboardCompetitorsFrame::MovementAmount() const {
  if (_competitorElements.empty()) return 0;
  // A gain of 3 with five rows gives 3 * 138.75 * 2 / 5 = 166.5, which is three row spacings of
  // 55.5.
  return static_cast<float>(_progressAmount) * BottomToTopTransferringGap * 2.0f /
         static_cast<float>(RowCount());
}

void LeaderboardCompetitorsFrame::SetCompetitors(int playerCurrentPosition, int progressAmount) {
  ResolveLinks();
  if (!_database) return;
  _playerNewPosition = playerCurrentPosition - progressAmount;
  // The player sits in the third row (index 2), or in the second (index 1) when the new rank is 1
  // or 2. From rank 10 with a gain of 3, the new rank 7 clamps to 3 and gives index 2.
  _playerArrayPosition = std::clamp(_playerNewPosition, 2, 3) - 1;
  // Stays null when there are too few rows to reach the player's index; ReorderCompetitors checks
  // for that.
  _playerElement = nullptr;
  for (int i = 0; i < RowCount(); ++i) {
    LeaderboardCompetitorElement& row = *_competitorElements[static_cast<std::size_t>(i)];
    const bool isPlayer = i == _playerArrayPosition;
    if (isPlayer) {
      _playerElement = &row;
      MoveToLastSibling(row.GetTransform());
    }
    // Must precede SetOuterFrame, which shows the frame only on the row flagged as the player's.
    row.SetIsPlayer(isPlayer);
    row.SetOuterFrame(_playerNewPosition == 1);
    // Ranks run downwards around the player's current rank: at rank 10 and index 2, row 0 gets 10
    // + 0 - 2 = 8 and row 4 gets 12.
    row.SetData(_database->GetName(isPlayer), playerCurrentPosition + i - _playerArrayPosition,
                _database->GetFlag(isPlayer));
  }
}

void LeaderboardCompetitorsFrame::UpdateProgress(int playerCurrentPosition, float movementTime,
                                                 int progressAmount) {
  _reorderingTime = movementTime;
  _progressAmount = progressAmount;
  SetCompetitors(playerCurrentPosition, progressAmount);
}

void LeaderboardCompetitorsFrame::ReorderCompetitors(std::function<void()> onSequenceCompleted) {
  ResolveLinks();
  if (!_playerElement) {
    Console::Error(GetGameObject().Name() +
                   ": the league table was reordered before its rows were filled");
    // The caller still gets its callback, but OrderingCompleted is not raised on this path.
    if (onSequenceCompleted) onSequenceCompleted();
    return;
  }
  Transform& player = _playerElement->GetTransform();
  _orderingSequence.Kill();
  _orderingSequence = Tweens::Sequence();
  // The delay on the shrinking tween lasts as long as the scroll that OnPlayerGrown starts, so the
  // player's row stays enlarged until the others have stopped.
  _orderingSequence
      .Append(Tweens::Scale(player, Vector3::One() * CompetitorElementScaleAmount,
                            CompetitorElementScaleTime)
                  .SetEase(Ease::Linear)
                  .OnComplete([this] { OnPlayerGrown(); }))
      .Append(Tweens::Scale(player, Vector3::One(), CompetitorElementScaleTime)
                  .SetEase(Ease::Linear)
                  .SetDelay(_reorderingTime)
                  .OnComplete([this] {
                    OrderingCompleted.Raise();
                    // The player's row goes back under the mask only once it has its normal size
                    // again.
                    if (_playerElement) _playerElement->SetElementMask(true);
                  }));
  _orderingSequence.SetLink(*this);
  _orderingSequence.OnComplete([onSequenceCompleted = std::move(onSequenceCompleted)] {
    if (onSequenceCompleted) onSequenceCompleted();
  });
}

void LeaderboardCompetitorsFrame::OnPlayerGrown() {
  if (!_playerElement) return;
  _playerElement->UpdatePosition(_playerNewPosition, _reorderingTime);
  for (int g = 0; g < RowCount(); ++g) {
    LeaderboardCompetitorElement& row = *_competitorElements[static_cast<std::size_t>(g)];
    if (&row == _playerElement.Get()) continue;
    const int margin = GetCompetitorCycleMarginToPlayer(g);
    // Set before the scroll starts, because OnCompetitorElementSentToTop subtracts from this rank
    // when the row wraps.
    row.UpdatePosition(row.Position() + std::max(0, margin), 0);
    row.StartMoving(MovementAmount() + static_cast<float>(margin) * OneUnitMovementAmount,
                    _reorderingTime, -BottomToTopTransferringGap, BottomToTopTransferringGap);
  }
}

int LeaderboardCompetitorsFrame::GetCompetitorCycleMarginToPlayer(int g) const {
  const int n = RowCount();
  if (n == 0) return 0;
  // Counts the slots from row g down to the player, going round past the bottom. With five rows,
  // the player at index 2 and a gain of 3, row 4 gives -2 + 5 = 3 and counts as passing, while row
  // 3 gives 4 and does not.
  int d = _playerArrayPosition - g;
  if (d < 0) d += n;
  return d <= _progressAmount % n ? 1 : 0;
}

// Wrapping moves the row up by a whole window. In the example of rank 10 gaining 3, row 1 was
// raised from #9 to #10 and re-enters as #5, with a newly drawn name and flag.
void LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop(LeaderboardCompetitorElement& row) {
  if (!_database) return;
  row.SetData(_database->GetName(row.IsPlayer()), row.Position() - RowCount(),
              _database->GetFlag(row.IsPlayer()));
}

void LeaderboardCompetitorsFrame::Reset() {
  ResolveLinks();
  for (const auto& row : _competitorElements)
    if (row) row->Reset();
}

void LeaderboardCompetitorsFrame::OnDisable() {
  _orderingSequence.Kill();
}

void LeaderboardCompetitorsFrame::OnDestroy() {
  // The handlers are bound to this frame, so they are disconnected before it goes away.
  _subscriptions.Clear();
}

}  // namespace makiru
