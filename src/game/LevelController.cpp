/*
 * Moves a level between cutting and eating and keeps the matching camera enabled. Awake resolves
 * the cameras and picks the cutting camera for the current count level, and Start enters cutting
 * mode through the same ChangeMode that swipes use. Swipes arrive from InputController and count
 * upgrades from PlayerData; both stop at level completion, while the completion subscription lasts
 * until the component is disabled.
 */
#include "game/LevelController.h"

#include <algorithm>

#include "game/EatingEndGameController.h"
#include "game/InputController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelReferences.h"
#include "game/TemplateFields.h"
#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/tween/Tweens.h"

namespace makiru {

Event<GameMode> LevelController::ModeChanged;
const ClassWideReset LevelController::_reset([] { ModeChanged.Clear(); });

namespace {

constexpr float kSwipeDistance = 300;
constexpr double kMinimumTimeBetweenSwitches = 3;
// The plate's camera waits for the board to clear away (the cutter stops, the plate turns).
constexpr float kEatCameraDelay = 0.25f;

// A camera that was not found or no longer exists is passed as null and skipped.
void SetCameraEnabled(VirtualCamera* camera, bool enabled) {
  if (camera) camera->SetEnabled(enabled);
}

}  // namespace

void LevelController::Configure(const Json& fields) {
  _eatCamPath = TemplateFields::String(fields, "eatCam", _eatCamPath);
  // Kept as raw JSON because the camera paths are only looked up in Awake.
  if (fields.contains("countCamDatas")) _countCamFields = fields["countCamDatas"];
}

void LevelController::Awake() {
  _eatCam = LevelReferences::FindInLevel<VirtualCamera>(*this, "eatCam", _eatCamPath);
  if (_countCamFields.is_array()) {
    for (const Json& entry : _countCamFields) {
      if (!entry.is_object()) continue;
      CountCamData data;
      // An entry without a count gets 0, which makes it the fallback below every positive entry.
      data.CountUpgrade = TemplateFields::Int(entry, "countUpgrade", 0);
      data.Cam = LevelReferences::FindInLevel<VirtualCamera>(
          *this, "countCamDatas", TemplateFields::String(entry, "cam", {}));
      _countCamDatas.push_back(data);
    }
  }
  // Ascending order lets the loop below keep the last entry that fits: with entries 1, 5 and 9,
  // count level 6 ends on the camera of 5. If no entry fits, there is no cutting camera yet. The
  // sort is stable, so among equal counts the later one in the data wins.
  std::stable_sort(
      _countCamDatas.begin(), _countCamDatas.end(),
      [](const CountCamData& a, const CountCamData& b) { return a.CountUpgrade < b.CountUpgrade; });
  const int countLevel = PlayerData::CurrentCountLevel();
  for (const CountCamData& data : _countCamDatas)
    if (data.CountUpgrade <= countLevel) _currentCutCam = data.Cam;
}

void LevelController::OnEnable() {
  Subscribe();
}

void LevelController::Start() {
  // This also stamps _lastChangeTime, so swipes are ignored for the first 3 s.
  ChangeMode(GameMode::Cutting);
}

void LevelController::OnDisable() {
  Unsubscribe();
  _cameraSwitch.Kill();
}

void LevelController::OnDestroy() {
  _cameraSwitch.Kill();
}

void LevelController::Subscribe() {
  _inputSubscriptions += InputController::DragInProgress.Add(
      EventHandler<Vector3, Vector3>::Bind<&LevelController::OnDragProgress>(this));
  _inputSubscriptions += PlayerData::CountLevelUpgraded.Add(
      EventHandler<>::Bind<&LevelController::OnCountUpgraded>(this));
  // Held apart from the input subscriptions so that those can be dropped alone when the level
  // completes.
  _completedSubscription = LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&LevelController::OnLevelCompleted>(this));
}

void LevelController::UnsubscribeInput() {
  _inputSubscriptions.Clear();
}

void LevelController::Unsubscribe() {
  UnsubscribeInput();
  _completedSubscription.Disconnect();
}

void LevelController::ChangeMode(GameMode mode) {
  // Raised before _gameMode changes: a listener that calls Mode() here still sees the old mode and
  // should use the argument.
  ModeChanged.Raise(mode);
  _gameMode = mode;
  _lastChangeTime = GetEngine().Time().Time();
  const float delay = mode == GameMode::Eating ? kEatCameraDelay : 0;
  _cameraSwitch = Tweens::DelayedCall(
                      delay,
                      [this, mode] {
                        // The cutting camera is read when the call fires, so a count upgrade
                        // during the delay is respected.
                        SetCameraEnabled(_currentCutCam.Get(), mode == GameMode::Cutting);
                        SetCameraEnabled(_eatCam.Get(), mode == GameMode::Eating);
                      },
                      true)
                      .SetLink(*this);
}

void LevelController::OnDragProgress(Vector3, Vector3 screenSpaceDir) {
  const EatingEndGameController* eating = EatingEndGameController::Instance();
  // Applies to both directions: while eating is not possible, a swipe down is ignored as well.
  if (!eating || !eating->CanEat()) return;
  if (GetEngine().Time().Time() - _lastChangeTime < kMinimumTimeBetweenSwitches) return;
  // In LocalJoystick mode the direction is measured from the press point. A finger 320 pixels
  // above it switches to eating; without lifting, it must get more than 300 pixels below that
  // point to switch back.
  if (screenSpaceDir.y > kSwipeDistance && _gameMode == GameMode::Cutting)
    ChangeMode(GameMode::Eating);
  else if (screenSpaceDir.y < -kSwipeDistance && _gameMode == GameMode::Eating)
    ChangeMode(GameMode::Cutting);
}

void LevelController::OnCountUpgraded() {
  const int countLevel = PlayerData::CurrentCountLevel();
  const auto exact = std::find_if(
      _countCamDatas.begin(), _countCamDatas.end(),
      [countLevel](const CountCamData& data) { return data.CountUpgrade == countLevel; });
  // Unlike Awake, this needs an exact match: with entries 1 and 5, reaching level 3 keeps the
  // current camera and reaching 5 changes it.
  if (exact == _countCamDatas.end()) return;
  _currentCutCam = exact->Cam;
  SetCameraEnabled(_currentCutCam.Get(), true);
  // The new camera is enabled before the others go off, so one cutting camera stays on throughout.
  // Comparing cameras and not entries spares a camera that several entries share.
  for (const CountCamData& data : _countCamDatas)
    if (!(data.Cam == _currentCutCam)) SetCameraEnabled(data.Cam.Get(), false);
}

void LevelController::OnLevelCompleted(bool) {
  UnsubscribeInput();
}

}  // namespace makiru
