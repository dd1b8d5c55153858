/*
 * Turns taps, upgrades and mode switches into blade motion and open slots. Awake finds the blades
 * and rows, and Start replays the bought count upgrades and holds the blades until OnStartTapped.
 * From then on OnPointerDown drives a cycle of touch speed, a pause and a tween back to the idle
 * speed. Its handler is added by OnModeChanged, not by OnEnable. A tap sets the touch flag in
 * EconomyController; the end of the pause, a mode switch or the completed level clears it.
 */
#include "game/CutterController.h"

#include "game/BladesController.h"
#include "game/EconomyController.h"
#include "game/InputController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game/LevelReferences.h"
#include "game/TemplateFields.h"
#include "game/TutorialController.h"
#include "kit/CoroutineController.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/WeakBind.h"
#include "platform/tween/Tweens.h"

namespace makiru {

Event<> CutterController::CutterInitialized;
const ClassWideReset CutterController::_reset([] { CutterInitialized.Clear(); });

void CutterController::Configure(const Json& fields) {
  _speedDecreaseDuration =
      TemplateFields::Float(fields, "speedDecreaseDuration", _speedDecreaseDuration);
  _speedDecreaseDelay = TemplateFields::Float(fields, "speedDecreaseDelay", _speedDecreaseDelay);
  _bladesControllerPath = TemplateFields::String(fields, "bladesController", _bladesControllerPath);
  _comboTapWaitDuration =
      TemplateFields::Float(fields, "comboTapWaitDuration", _comboTapWaitDuration);
  _comboTapCount = TemplateFields::Int(fields, "comboTapCount", _comboTapCount);
}

void CutterController::Awake() {
  _bladesController = LevelReferences::FindInLevel<BladesController>(*this, "bladesController",
                                                                     _bladesControllerPath);
  for (SlotRowController* row :
       LevelReferences::LevelRoot(*this).GetGameObject().GetComponentsInChildren<SlotRowController>(
           true))
    _rows.emplace_back(row);
}

void CutterController::OnEnable() {
  _subscriptions += PlayerData::CountLevelUpgraded.Add(
      EventHandler<>::Bind<&CutterController::OnCountUpgraded>(this));
  _subscriptions += PlayerData::SpeedLevelUpgraded.Add(
      EventHandler<>::Bind<&CutterController::OnSpeedUpgraded>(this));
  _subscriptions += LevelController::ModeChanged.Add(
      EventHandler<GameMode>::Bind<&CutterController::OnModeChanged>(this));
  _subscriptions += LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&CutterController::OnLevelCompleted>(this));
}

void CutterController::OnDisable() {
  _subscriptions.Clear();
  UnsubscribePointer();
  KillTweens();
}

void CutterController::OnDestroy() {
  KillTweens();
}

void CutterController::Start() {
  _started = false;
  // Without rows the method ends here: _lastRow would index past the end of _rows.
  // CutterInitialized is not raised in that case.
  if (_rows.empty()) {
    Console::Error("\"" + GetGameObject().Name() + "\": the level has no slot rows to cut");
    return;
  }
  if (SlotRowController* row = _rows[static_cast<std::size_t>(_lastRow)].Get()) row->ActivateRow();
  const int bought = PlayerData::CurrentCountLevel();
  // The saved level is replayed one upgrade at a time, so slots, rows and blade end up as if
  // bought in this level. The stop and the collider change come afterwards because the replay can
  // switch to another blade.
  for (int i = 0; i < bought; ++i) OnCountUpgraded();
  if (BladesController* blades = _bladesController.Get()) blades->Stop();
  SetColliderOfCurrentBlade(false);

  if (TutorialController* tutorials = TutorialController::Instance()) {
    tutorials->ForceCompleteActiveTutorial();
    tutorials->Play(TutorialType::Tap, BindWeak<&CutterController::OnStartTapped>(this),
                    "Tap to Start", 1);
  } else {
    // Without hints there is nothing to wait for: the first tap is the player's own.
    OnStartTapped();
  }

  int total = 0;
  for (const auto& row : _rows)
    if (const SlotRowController* live = row.Get()) total += live->TotalSlotCount();
  // Set before the event so that its handlers can already read the limit. Rows of 4 and 6 slots
  // give 10.
  EconomyController::SlotCountLimit = total;
  CutterInitialized.Raise();
}

// Runs from the start hint, or directly from Start when there is no TutorialController. Setting
// _started lets a speed upgrade act as a tap from here on.
void CutterController::OnStartTapped() {
  SetColliderOfCurrentBlade(true);
  if (BladesController* blades = _bladesController.Get())
    blades->Move(EconomyController::NoTouchSpeed());
  _started = true;
  if (TutorialController* tutorials = TutorialController::Instance())
    tutorials->Play(TutorialType::Tap, nullptr, "Tap Frequently To Cut Faster", 1);
}

bool CutterController::HasNextRow() const {
  return _lastRow + 1 < static_cast<int>(_rows.size());
}

// Opens one slot per call. With one slot closed in row 0 and a second row waiting, the first call
// opens that slot; the next moves _lastRow to 1, activates that row, opens a slot in it and
// upgrades the blade. Once the last row has no closed slot, further calls change nothing.
void CutterController::OnCountUpgraded() {
  if (_rows.empty()) return;
  SlotRowController* row = _rows[static_cast<std::size_t>(_lastRow)].Get();
  if (row && row->InActiveSlots() > 0) {
    row->ActivateNextSlot();
    return;
  }
  if (!HasNextRow()) return;
  ++_lastRow;
  if (SlotRowController* next = _rows[static_cast<std::size_t>(_lastRow)].Get()) {
    next->ActivateRow();
    next->ActivateNextSlot();
  }
  if (BladesController* blades = _bladesController.Get()) blades->Upgrade();
}

void CutterController::OnPointerDown(Vector2) {
  // Ends the pause or slowing left by the previous tap, which would otherwise lower the speed in
  // the middle of new tapping.
  KillTweens();
  _speed = EconomyController::TouchSpeed();
  BladesController* blades = _bladesController.Get();
  if (blades) blades->Move(_speed);

  const double now = GetEngine().Time().Time();
  // _lastTapTime marks the tap that opened the window, not the latest one. With the defaults, a
  // tap at 10.0 seconds sets the count to 0 and taps at 10.2, 10.4, 10.6, 10.8 and 11.0 raise it
  // to 5, so the sixth tap turns the combo on.
  if (now - _lastTapTime < _comboTapWaitDuration) {
    ++_tapCount;
    if (_tapCount >= _comboTapCount) _combo = true;
  } else {
    _lastTapTime = now;
    _tapCount = 0;
  }

  if (blades)
    if (BladeBehaviour* blade = blades->CurrentBlade()) blade->ToggleTrail(true, _combo);
  EconomyController::SetTouchActive(true);

  _delayTween = Tweens::DelayedCall(
                    _speedDecreaseDelay,
                    [this] {
                      EconomyController::SetTouchActive(false);
                      _tapCount = 0;
                      // Starts from the current _speed and passes each step on to the blades
                      // through Move. A tap during the slowing kills this tween before OnComplete,
                      // so the trail and the combo carry on into the new tapping.
                      _speedTween = Tweens::To<float>(
                                        [this] { return _speed; },
                                        [this](float value) {
                                          _speed = value;
                                          if (BladesController* b = _bladesController.Get())
                                            b->Move(value);
                                        },
                                        EconomyController::NoTouchSpeed(), _speedDecreaseDuration)
                                        .SetUpdate(TweenUpdatePhase::Late)
                                        .SetLink(*this)
                                        .OnComplete([this] {
                                          SwitchTrailsOff();
                                          _combo = false;
                                        });
                    },
                    true)
                    .SetLink(*this);
}

void CutterController::OnSpeedUpgraded() {
  // Reuses the tap so that the new speed takes effect at once; it also counts towards a combo.
  if (_started) OnPointerDown({});
}

void CutterController::OnModeChanged(GameMode mode) {
  _currentMode = mode;
  KillTweens();
  // The slowing that would have cleared the touch flag will not run now.
  EconomyController::SetTouchActive(false);
  _combo = false;
  _started = mode == GameMode::Cutting;
  BladesController* blades = _bladesController.Get();
  if (mode == GameMode::Eating) {
    UnsubscribePointer();
    if (blades) blades->Stop();
  } else {
    SubscribePointer();
    if (blades) blades->Move(EconomyController::NoTouchSpeed());
  }
}

void CutterController::OnLevelCompleted(bool) {
  // Cleared at once, so a speed upgrade that comes before the deferred work no longer acts as a
  // tap.
  _started = false;
  CoroutineController::DoAfterFixedUpdate(
      BindWeak(this,
               [](CutterController& cutter) {
                 cutter.UnsubscribePointer();
                 cutter.KillTweens();
                 EconomyController::SetTouchActive(false);
                 if (BladesController* blades = cutter._bladesController.Get()) blades->Stop();
               }),
      std::nullopt, true);
}

void CutterController::SubscribePointer() {
  // Back from eating the handler was taken out, but a repeated switch must not double it.
  UnsubscribePointer();
  _pointerSubscription = InputController::PointerDown.Add(
      EventHandler<Vector2>::Bind<&CutterController::OnPointerDown>(this));
}

void CutterController::UnsubscribePointer() {
  _pointerSubscription.Disconnect();
}

void CutterController::KillTweens() {
  // Both have to go: a delay left pending would start a new speed tween later.
  _speedTween.Kill();
  _delayTween.Kill();
}

void CutterController::SwitchTrailsOff() {
  if (BladesController* blades = _bladesController.Get())
    if (BladeBehaviour* blade = blades->CurrentBlade()) blade->ToggleTrail(false, false);
}

void CutterController::SetColliderOfCurrentBlade(bool enabled) {
  if (BladesController* blades = _bladesController.Get())
    if (BladeBehaviour* blade = blades->CurrentBlade()) blade->ToggleCollider(enabled);
}

}  // namespace makiru
