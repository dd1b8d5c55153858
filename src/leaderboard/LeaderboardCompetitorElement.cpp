/*
 * Fills one table row and drives its two kinds of motion: a timed scroll advanced from Update, and
 * a tweened rank count for the player's row. StartMoving only stores bounds, time and speed; each
 * Update then moves the row, wraps it at the lower bound and raises SentToTop so that a listener
 * can refill it. The links are resolved once, on first use, and the place found then is where
 * Reset returns the row. SetIsPlayer has to come before SetOuterFrame and UpdatePosition, because
 * both branch on the flag it stores.
 */
#include "leaderboard/LeaderboardCompetitorElement.h"

#include "leaderboard/SceneLinks.h"
#include "platform/Engine.h"
#include "platform/tween/Tweens.h"

namespace makiru {

void LeaderboardCompetitorElement::Configure(const Json& fields) {
  _playerNameTextPath = ReadPath(fields, "playerNameText", _playerNameTextPath);
  _playerPositionTextPath = ReadPath(fields, "playerPositionText", _playerPositionTextPath);
  _backgroundPath = ReadPath(fields, "background", _backgroundPath);
  _outerFramePath = ReadPath(fields, "outerFrame", _outerFramePath);
  _countryFlagPath = ReadPath(fields, "countryFlag", _countryFlagPath);
  _outerFrameForFirstPosition =
      ReadPath(fields, "outerFrameForFirstPosition", _outerFrameForFirstPosition);
  _outerFrameForNonFirstPosition =
      ReadPath(fields, "outerFrameForNonFirstPosition", _outerFrameForNonFirstPosition);
}

// The flag is set before the lookups, so a part that is not found is not searched for again, and
// paths configured after the first call have no effect.
void LeaderboardCompetitorElement::ResolveLinks() {
  if (_linked) return;
  _linked = true;
  _playerNameText = FindLinked<Text>(*this, _playerNameTextPath, "_playerNameText");
  _playerPositionText = FindLinked<Text>(*this, _playerPositionTextPath, "_playerPositionText");
  _background = FindLinked<Image>(*this, _backgroundPath, "_background");
  _outerFrame = FindLinked<Image>(*this, _outerFramePath, "_outerFrame");
  _countryFlag = FindLinked<Image>(*this, _countryFlagPath, "_countryFlag");
  _selfRectTransform = &RectTransform::Of(GetGameObject());
  _rowCanvas = GetGameObject().GetComponent<Canvas>();
  // Taken before any scroll has moved the row, since Move reaches the transform through this
  // method too. Reset depends on it.
  _initialAnchorPosition = _selfRectTransform->AnchoredPosition();
}

RectTransform& LeaderboardCompetitorElement::SelfRectTransform() {
  ResolveLinks();
  return *_selfRectTransform;
}

void LeaderboardCompetitorElement::SetData(const std::string& competitorName,
                                           int competitorPosition,
                                           const std::string& competitorFlag) {
  ResolveLinks();
  if (_playerNameText) _playerNameText->SetText(competitorName);
  if (_countryFlag) _countryFlag->SetSprite(competitorFlag);
  SetPosition(competitorPosition);
}

void LeaderboardCompetitorElement::SetPosition(int position) {
  // Stored even when there is no text to show it, because the frame computes later ranks from
  // Position().
  _position = position;
  if (!_playerPositionText) return;
  std::string text = "#";  // appended, not prefixed: GCC 12 warns falsely on "#" + temporary
  text += std::to_string(position);
  _playerPositionText->SetText(text);
}

void LeaderboardCompetitorElement::SetIsPlayer(bool isPlayer) {
  SetElementMask(!isPlayer);
  _isPlayer = isPlayer;
}

// Open means clipped: true turns override sorting off, false lifts the row out of the mask.
// SetIsPlayer therefore passes the negated flag.
void LeaderboardCompetitorElement::SetElementMask(bool isOpen) {
  ResolveLinks();
  _isMasked = isOpen;
  if (_rowCanvas) _rowCanvas->SetOverrideSorting(!isOpen);
}

void LeaderboardCompetitorElement::SetOuterFrame(bool isFirstPosition) {
  ResolveLinks();
  if (!_outerFrame) return;
  _outerFrame->SetEnabled(_isPlayer);
  if (_isPlayer)
    _outerFrame->SetSprite(isFirstPosition ? _outerFrameForFirstPosition
                                           : _outerFrameForNonFirstPosition);
}

void LeaderboardCompetitorElement::UpdatePosition(int newPosition, float duration) {
  ResolveLinks();
  if (!_isPlayer) {
    SetPosition(newPosition);
    return;
  }
  // Two counts running together would both write _position, so the earlier one ends first.
  _positionTween.Kill();
  // The setter only stores the interpolated rank; OnUpdate then writes it to the text through
  // SetPosition.
  _positionTween =
      Tweens::To<int>([this] { return _position; }, [this](int position) { _position = position; },
                      newPosition, duration)
          .SetEase(Ease::Linear)
          .SetTarget(this)
          .OnUpdate([this] { SetPosition(_position); });
}

void LeaderboardCompetitorElement::StartMoving(float moveAmount, float duration,
                                               float lowerBoundYAxisPosition,
                                               float upperBoundYAxisPosition) {
  _lowerBoundYAxisPosition = lowerBoundYAxisPosition;
  _upperBoundYAxisPosition = upperBoundYAxisPosition;
  _targetedMoveTime = duration;
  // A scroll cut short (the panel closed mid-way) must not shorten the next one.
  _totalMoveTime = 0;
  _isMoving = true;
  // 222 units in 1.2 s give 185 units per second. A zero duration gives speed 0, and the next
  // Update ends the scroll without moving the row.
  _moveSpeed = duration > 0 ? moveAmount / duration : 0;
}

void LeaderboardCompetitorElement::Update() {
  if (!_isMoving) return;
  if (_totalMoveTime < _targetedMoveTime) {
    const float frameTime = GetEngine().Time().DeltaTime();
    // Advanced before Move, which compares the new total with the target to find the overshoot.
    _totalMoveTime += frameTime;
    Move(frameTime);
    CheckLowerBound();
  } else {
    _isMoving = false;
    _totalMoveTime = 0;
    SetElementMask(true);
  }
}

// Cuts the part of the frame that lies beyond the target time. With a target of 1.0 s and frames
// of 0.4 s, the third total is 1.2, so that step shrinks from 0.4 to 0.2 and the steps add up to
// 1.0.
void LeaderboardCompetitorElement::Move(float frameTime) {
  float step = frameTime;
  const float overshoot = _totalMoveTime - _targetedMoveTime;
  if (overshoot > 0) step -= overshoot;
  RectTransform& rect = SelfRectTransform();
  rect.SetAnchoredPosition({0, rect.AnchoredPosition().y - step * _moveSpeed});
}

void LeaderboardCompetitorElement::CheckLowerBound() {
  RectTransform& rect = SelfRectTransform();
  const float y = rect.AnchoredPosition().y;
  if (y > _lowerBoundYAxisPosition) return;
  // The distance past the lower bound is carried over to the top, which keeps the spacing between
  // rows. With bounds of -138.75 and 138.75, a row at -140 re-enters at 137.5.
  rect.SetAnchoredPosition(
      {rect.AnchoredPosition().x, _upperBoundYAxisPosition - (_lowerBoundYAxisPosition - y)});
  SentToTop.Raise(*this);
}

void LeaderboardCompetitorElement::Reset() {
  ResolveLinks();
  // Stops the count at the rank it has reached; the next SetData writes a fresh one.
  _positionTween.Kill();
  _isMoving = false;
  _totalMoveTime = 0;
  GetTransform().SetLocalScale(Vector3::One());
  _selfRectTransform->SetAnchoredPosition(_initialAnchorPosition);
}

void LeaderboardCompetitorElement::OnDisable() {
  _positionTween.Kill();
}

}  // namespace makiru
