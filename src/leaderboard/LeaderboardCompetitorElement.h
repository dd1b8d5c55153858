#pragma once
// One row of the league table: a competitor's (or the player's) rank, name and flag, and the
// conveyor scroll that carries a competitor row down past the player's row.
//
//   row.SetData("Hannah", 12, "Flags/tr");             // "#12"
//   row.StartMoving(222, 1.2f, -138.75f, 138.75f);     // scroll 222 units down in 1.2 s
//   row.SentToTop.Add(...);                            // a row leaving the bottom re-enters at the
//   top
//
// The scroll runs in Update on the scaled frame time; the last step is shortened so that the
// row moves exactly the distance asked for. The player's row counts its rank down with an
// integer tween instead (UpdatePosition with a duration).
//
// Template data names the parts by their path below the row's object:
//   { "type": "LeaderboardCompetitorElement", "playerNameText": "Name",
//     "playerPositionText": "Rank", "background": "Background", "outerFrame": "Frame",
//     "countryFlag": "Flag", "outerFrameForFirstPosition": "Sprites/RowFrameGold",
//     "outerFrameForNonFirstPosition": "Sprites/RowFrameBlue" }
// The row's own Canvas, when it has one, is how the row escapes the frame's mask: the
// interface layer clips by hierarchy, so an unclipped row is drawn as a layer of its own
// (override sorting) and a clipped one as part of the layer above it.
//
// Lifetime: the count tween targets the row and is killed when the row is disabled or reset.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

class LeaderboardCompetitorElement final : public Component {
 public:
  Event<LeaderboardCompetitorElement&> SentToTop;

  int Position() const { return _position; }
  bool IsPlayer() const { return _isPlayer; }
  // Whether the background and the outer frame are clipped by the frame's mask.
  bool IsElementMasked() const { return _isMasked; }
  bool IsMoving() const { return _isMoving; }
  Vector2 InitialAnchorPosition() const { return _initialAnchorPosition; }
  RectTransform& SelfRectTransform();

  void SetData(const std::string& competitorName, int competitorPosition,
               const std::string& competitorFlag);
  void SetIsPlayer(bool isPlayer);
  void SetElementMask(bool isOpen);
  void SetOuterFrame(bool isFirstPosition);
  // A competitor row jumps to `newPosition`; the player's row counts to it over `duration`.
  void UpdatePosition(int newPosition, float duration);
  void StartMoving(float moveAmount, float duration, float lowerBoundYAxisPosition,
                   float upperBoundYAxisPosition);
  // Back to the place the row was created at, with any running scroll or count stopped and
  // the player's enlargement undone, ready for the next update.
  void Reset();

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { ResolveLinks(); }
  void Update() override;
  void OnDisable() override;

 private:
  // A row may be filled while its panel is still inactive, before Awake.
  void ResolveLinks();
  void SetPosition(int position);
  void Move(float frameTime);
  void CheckLowerBound();

  std::string _playerNameTextPath, _playerPositionTextPath, _backgroundPath, _outerFramePath,
      _countryFlagPath;
  Ref<Text> _playerNameText, _playerPositionText;
  Ref<Image> _background, _outerFrame, _countryFlag;
  Ref<RectTransform> _selfRectTransform;
  Ref<Canvas> _rowCanvas;
  std::string _outerFrameForFirstPosition, _outerFrameForNonFirstPosition;
  Vector2 _initialAnchorPosition;
  Tween _positionTween;

  bool _isMoving = false;
  float _lowerBoundYAxisPosition = 0;
  float _upperBoundYAxisPosition = 0;
  float _moveSpeed = 0;
  float _targetedMoveTime = 0;
  float _totalMoveTime = 0;
  int _position = 0;
  bool _isPlayer = false;
  bool _isMasked = true;
  bool _linked = false;
};

}  // namespace makiru
