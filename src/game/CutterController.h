#pragma once
// Runs the cutting mode of a level: taps speed the blades up to the touch speed, and when
// the taps stop the blades keep that speed for a moment and then slow back to the idle
// speed. Rapid tapping turns on the combo look. Count upgrades open the slots one by one, row
// after row; opening a new row also switches to the next, larger blade.
//
//   { "type": "CutterController", "bladesController": "Board/Blades",
//     "speedDecreaseDuration": 2, "speedDecreaseDelay": 0.5,
//     "comboTapWaitDuration": 3, "comboTapCount": 5 }
//
// "bladesController" is a path below the level root; the rows are every SlotRowController of
// the level, in hierarchy order. On its first frame the cutter opens the slots bought so far
// (PlayerData::CurrentCountLevel), then waits for the player to tap the "Tap to Start" hint.
// Taps are followed only while the level is in the cutting mode; both speed tweens are
// killed when the cutter is disabled or destroyed. List the LevelController before the cutter
// on the level root: its first-frame switch to cutting must come before the cutter's first
// frame, which stops the blades again until the start hint is tapped.

#include <vector>

#include "game/GameMode.h"
#include "game/SlotRowController.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class BladesController;

class CutterController : public Component {
 public:
  // Raised at the end of the cutter's first frame, once the saved slots are open.
  static Event<> CutterInitialized;

  void Configure(const Json& fields) override;

  // True when a row after the one being opened exists.
  bool HasNextRow() const;

  void OnCountUpgraded();
  void OnSpeedUpgraded();
  void OnPointerDown(Vector2 position);
  void OnModeChanged(GameMode mode);
  void OnLevelCompleted(bool isSuccess);

  // The current turn duration of the blades, in seconds.
  float Speed() const { return _speed; }
  bool Started() const { return _started; }
  bool Combo() const { return _combo; }
  int LastRow() const { return _lastRow; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SubscribePointer();
  void UnsubscribePointer();
  void KillTweens();
  void OnStartTapped();
  void SwitchTrailsOff();
  void SetColliderOfCurrentBlade(bool enabled);

  float _speedDecreaseDuration = 2;
  float _speedDecreaseDelay = 0.5f;
  std::string _bladesControllerPath;
  Ref<BladesController> _bladesController;
  float _comboTapWaitDuration = 3;
  int _comboTapCount = 5;
  float _speed = 0;
  Tween _speedTween;
  Tween _delayTween;
  std::vector<Ref<SlotRowController>> _rows;
  int _lastRow = 0;
  double _lastTapTime = 0;
  int _tapCount = 0;
  GameMode _currentMode = GameMode::Cutting;
  bool _started = false;
  bool _combo = false;
  ScopedConnections _subscriptions;  // while enabled
  ScopedConnection _pointerSubscription;
  static const ClassWideReset _reset;
};

}  // namespace makiru
