/*
 * Carries the player's saved league and rank through one round of progress. Initialize gives a new
 * player a starting place; UpdateLeaderboard loads the standing, promotes a player at rank 1,
 * repairs bad values, draws a gain and fills the frame. PlayUpdateAnimation then saves the
 * improved rank and lets the frame animate it, so it depends on a successful UpdateLeaderboard
 * before it. When the frame reports that the ordering is done, ProgressUpdateCompleted is raised.
 */
#include "leaderboard/LeaderboardTableElement.h"

#include <algorithm>

#include "leaderboard/SceneLinks.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {

namespace {

// Initialize tests for this key to tell a new player from one whose standing is already saved.
constexpr const char* LeagueIndexStatKey = "LeaderboardLeagueTypeIndex";
// The gain at which the scroll time reaches its maximum; larger gains take no longer.
constexpr int GainForMaxTime = 20;

}  // namespace

void LeaderboardTableElement::Configure(const Json& fields) {
  _competitorsFramePath = ReadPath(fields, "competitorsFrame", _competitorsFramePath);
  _leagueIndicatorTextPath = ReadPath(fields, "leagueIndicatorText", _leagueIndicatorTextPath);
  _leagueDataPath = ReadPath(fields, "leagueData", _leagueDataPath);
  if (fields.contains("leagueIndicatorElements"))
    _leagueIndicatorPaths = ReadPaths(fields, "leagueIndicatorElements");
}

void LeaderboardTableElement::ResolveLinks() {
  if (_linked) return;
  // Set before the league data is loaded as well, so a failed load is not repeated by later calls.
  _linked = true;
  _competitorsFrame =
      FindLinked<LeaderboardCompetitorsFrame>(*this, _competitorsFramePath, "_competitorsFrame");
  for (const std::string& path : _leagueIndicatorPaths)
    if (auto* indicator =
            FindLinked<LeaderboardLeagueIndicatorElement>(*this, path, "_leagueIndicatorElements"))
      _leagueIndicatorElements.emplace_back(indicator);
  _leagueIndicatorText = FindLinked<Text>(*this, _leagueIndicatorTextPath, "_leagueIndicatorText");
  LoadLeagueData();
}

void LeaderboardTableElement::LoadLeagueData() {
  // Leagues that are already present are kept and the resource is not read.
  if (_leagueDataPath.empty() || !_leagueData.empty()) return;
  const auto json = GetEngine().GetResources().LoadJson(_leagueDataPath);
  if (!json) {
    Console::Error("LeaderboardTableElement: the league data \"" + _leagueDataPath +
                   "\" cannot be loaded; the table stays empty");
    return;
  }
  try {
    _leagueData = LeagueData::ListFromJson(*json);
  } catch (const LeagueDataError& error) {
    Console::Error("LeaderboardTableElement: the league data \"" + _leagueDataPath +
                   "\" is malformed: " + error.what());
  }
}

LeaderboardCompetitorsFrame* LeaderboardTableElement::CompetitorsFrame() {
  ResolveLinks();
  return _competitorsFrame.Get();
}

// A new player starts at the bottom of the first league, where the rank equals the league's player
// count. Without leagues nothing is saved.
void LeaderboardTableElement::Initialize() {
  ResolveLinks();
  if (PlayerStats::HasStat(LeagueIndexStatKey)) return;
  if (_leagueData.empty()) return;
  PlayerData::SetLeaderboardLeagueIndex(0);
  PlayerData::SetLeaderboardPosition(_leagueData[0].PlayerCount);
}

// Combines the saved league index with the rank held in this object, so the answer is meaningful
// once UpdateLeaderboard has loaded that rank.
bool LeaderboardTableElement::IsLeaderboardCompleted() const {
  return PlayerData::LeaderboardLeagueIndex() + 1 == static_cast<int>(_leagueData.size()) &&
         _playerCurrentPosition == 1;
}

// Grows linearly with the gain: 1 gives the minimum time and 20 the maximum. A gain of 0 is
// clamped to 1 and also gets the minimum.
float LeaderboardTableElement::ReorderingTimeFor(int gain) {
  const int clamped = std::clamp(gain, 1, GainForMaxTime);
  return static_cast<float>(clamped - 1) * (PlayerElementMoveMaxTime - PlayerElementMoveMinTime) /
             static_cast<float>(GainForMaxTime - 1) +
         PlayerElementMoveMinTime;
}

void LeaderboardTableElement::UpdateLeaderboard() {
  ResolveLinks();
  // Cleared first, so that after an early return PlayUpdateAnimation skips straight to its
  // callback.
  _updated = false;
  if (_leagueData.empty()) {
    Console::Error("LeaderboardTableElement: there are no leagues to show");
    return;
  }
  _playerCurrentPosition = PlayerData::LeaderboardPosition();
  _currentLeagueDataIndex = PlayerData::LeaderboardLeagueIndex();
  // Rank 1 outside the last league means the league was won earlier; the player now enters the
  // next one at its last place.
  if (_playerCurrentPosition == 1 && !IsLeaderboardCompleted()) {
    PlayerData::SetLeaderboardLeagueIndex(PlayerData::LeaderboardLeagueIndex() + 1);
    _currentLeagueDataIndex = PlayerData::LeaderboardLeagueIndex();
    // An index outside the list is left to RepairStanding below.
    if (_currentLeagueDataIndex >= 0 &&
        _currentLeagueDataIndex < static_cast<int>(_leagueData.size())) {
      _playerCurrentPosition =
          _leagueData[static_cast<std::size_t>(_currentLeagueDataIndex)].PlayerCount;
      // Saved with the league: a panel closed before its animation would otherwise leave rank
      // 1 saved in the new league, and the next update would skip that league entirely.
      PlayerData::SetLeaderboardPosition(_playerCurrentPosition);
    }
  }
  // Has to run before the lookup on the next line, which needs an index inside the list.
  RepairStanding();
  _currentLeagueData = _leagueData[static_cast<std::size_t>(_currentLeagueDataIndex)];
  SetIndicators();

  // The + 1 lets the maximum itself be drawn, as the upper end of Range is exclusive.
  int gain = GetEngine().Random().Range(_currentLeagueData.MINProgressAmount,
                                        _currentLeagueData.MAXProgressAmount + 1);
  // A gain that would reach or pass rank 1 is set to land exactly on it: at rank 5, a draw of 4 or
  // 10 becomes 4, while 3 stays and leads to rank 2. At rank 1 a draw of 3 becomes 0.
  if (_playerCurrentPosition - gain < 2) gain = _playerCurrentPosition - 1;
  _progressAmount = gain;
  _updated = true;
  if (_competitorsFrame)
    _competitorsFrame->UpdateProgress(_playerCurrentPosition, ReorderingTimeFor(gain), gain);
}

void LeaderboardTableElement::RepairStanding() {
  const int count = static_cast<int>(_leagueData.size());
  if (_currentLeagueDataIndex < 0 || _currentLeagueDataIndex >= count) {
    // With five leagues, a saved index of 7 becomes 4 and keeps its rank, subject to the check
    // below. A negative index restarts at the bottom of league 0.
    const int repaired = _currentLeagueDataIndex < 0 ? 0 : count - 1;
    Console::Error("LeaderboardTableElement: the saved league index " +
                   std::to_string(_currentLeagueDataIndex) + " is outside the " +
                   std::to_string(count) + " leagues; the player continues in league " +
                   std::to_string(repaired));
    _currentLeagueDataIndex = repaired;
    if (repaired == 0) _playerCurrentPosition = _leagueData[0].PlayerCount;
    PlayerData::SetLeaderboardLeagueIndex(repaired);
  }
  const int places = _leagueData[static_cast<std::size_t>(_currentLeagueDataIndex)].PlayerCount;
  if (_playerCurrentPosition < 1 || _playerCurrentPosition > places) {
    const int repaired = std::clamp(_playerCurrentPosition, 1, places);
    Console::Error("LeaderboardTableElement: the saved rank " +
                   std::to_string(_playerCurrentPosition) + " is outside the league's " +
                   std::to_string(places) + " places; the player continues at rank " +
                   std::to_string(repaired));
    _playerCurrentPosition = repaired;
  }
  // One write covers both repairs, and a standing that was already valid is not saved again.
  if (_playerCurrentPosition != PlayerData::LeaderboardPosition())
    PlayerData::SetLeaderboardPosition(_playerCurrentPosition);
}

void LeaderboardTableElement::SetIndicators() {
  for (std::size_t i = 0; i < _leagueIndicatorElements.size(); ++i) {
    const auto& indicator = _leagueIndicatorElements[i];
    if (!indicator) continue;
    // The indicators are matched to leagues by their order in the list. One that failed to resolve
    // was left out, which shifts those after it.
    const int index = static_cast<int>(i);
    if (index < _currentLeagueDataIndex) {
      indicator->SetState(LeagueIndicatorState::Passed);
    } else if (index == _currentLeagueDataIndex) {
      indicator->SetState(LeagueIndicatorState::Current);
    } else {
      indicator->SetState(LeagueIndicatorState::Locked);
    }
  }
  if (_leagueIndicatorText)
    _leagueIndicatorText->SetText(_currentLeagueData.LeagueName + " LEAGUE");
}

void LeaderboardTableElement::PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete) {
  ResolveLinks();
  // With nothing to animate the caller still gets its callback, but ProgressUpdateCompleted is not
  // raised.
  if (!_updated || IsLeaderboardCompleted() || !_competitorsFrame) {
    if (onUpdateAnimationComplete) onUpdateAnimationComplete();
    return;
  }
  _playerCurrentPosition -= _progressAmount;
  // Saved before the animation starts, so closing the panel midway does not lose the gain.
  PlayerData::SetLeaderboardPosition(_playerCurrentPosition);
  // Once per animation; a second call before the first has finished still reports once.
  _ordering = _competitorsFrame->OrderingCompleted.Add(
      EventHandler<>::Bind<&LeaderboardTableElement::OnOrderingCompleted>(this));
  _competitorsFrame->ReorderCompetitors(std::move(onUpdateAnimationComplete));
}

void LeaderboardTableElement::OnOrderingCompleted() {
  // Disconnected before raising, so a listener that starts another animation from the event keeps
  // the connection made for it.
  _ordering.Disconnect();
  ProgressUpdateCompleted.Raise();
}

void LeaderboardTableElement::Reset() {
  ResolveLinks();
  if (_competitorsFrame) _competitorsFrame->Reset();
}

void LeaderboardTableElement::OnDestroy() {
  // The handler is bound to this object and must not outlive it in the frame's event.
  _ordering.Disconnect();
}

}  // namespace makiru
