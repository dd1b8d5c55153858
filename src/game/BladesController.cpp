/*
 * Spins a set of blades with one endless tween and shows one blade of the set at a time. Move
 * replaces the tween, while Stop, OnDisable and OnDestroy kill it; LateUpdate publishes the
 * resulting angle. Upgrade steps the index that CurrentBlade reads.
 */
#include "game/BladesController.h"

#include "game/FloatVariable.h"
#include "game/LevelReferences.h"
#include "game/TemplateFields.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"

namespace makiru {

void BladesController::Configure(const Json& fields) {
  _bladeProgressPath = TemplateFields::String(fields, "bladeProgress", _bladeProgressPath);
  if (fields.contains("blades")) _bladePaths = TemplateFields::Strings(fields, "blades");
}

void BladesController::Awake() {
  _bladeProgress =
      LevelReferences::FindInLevel<FloatVariable>(*this, "bladeProgress", _bladeProgressPath);
  // Paths that yield no blade are skipped, so the index counts found blades: if the second of
  // three is missing, index 1 is the third.
  for (const std::string& path : _bladePaths)
    if (auto* blade = LevelReferences::FindOwn<BladeBehaviour>(*this, "blades", path))
      _blades.emplace_back(blade);
}

BladeBehaviour* BladesController::CurrentBlade() const {
  if (_bladeIndex < 0 || _bladeIndex >= static_cast<int>(_blades.size())) return nullptr;
  return _blades[static_cast<std::size_t>(_bladeIndex)].Get();
}

void BladesController::Move(float speed) {
  _rotateTween.Kill();
  _turnDuration = speed;
  _rotateTween = Tweens::LocalRotate(GetTransform(), {0, 0, 360}, speed, RotateMode::LocalAxisAdd)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1);
}

void BladesController::Stop() {
  _rotateTween.Kill();
  if (BladeBehaviour* blade = CurrentBlade()) blade->ToggleTrail(false, false);
}

void BladesController::Upgrade() {
  // The cast keeps an empty set out: 0 >= -1 returns here, while an unsigned size of 0 minus 1
  // would wrap.
  if (_bladeIndex >= static_cast<int>(_blades.size()) - 1) return;
  if (BladeBehaviour* current = CurrentBlade()) current->GetGameObject().SetActive(false);
  ++_bladeIndex;
  BladeBehaviour* next = CurrentBlade();
  if (!next) return;
  // Activated first, since a blade shown for the first time finds its collider and trails in
  // Awake; toggles made earlier would be lost.
  next->GetGameObject().SetActive(true);
  next->ToggleCollider(true);
  next->ToggleTrail(false, false);
}

void BladesController::LateUpdate() {
  // After the tweens of the frame have turned the set, so the slots read this frame's angle.
  if (FloatVariable* progress = _bladeProgress.Get())
    progress->SetValue(GetTransform().LocalEulerAngles().z / 360);
}

// Enabling the set again does not resume the turn; Move has to be called.
void BladesController::OnDisable() {
  _rotateTween.Kill();
}

void BladesController::OnDestroy() {
  _rotateTween.Kill();
}

}  // namespace makiru
