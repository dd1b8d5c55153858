#include "game/SushiSlotBehaviour.h"

#include "game/EconomyController.h"
#include "game/FloatVariable.h"
#include "game/FloatingTextBehaviour.h"
#include "game/InGameController.h"
#include "game/LevelReferences.h"
#include "game/ObjectPool.h"
#include "game/SushiBehaviour.h"
#include "game/TemplateFields.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

namespace makiru {

Event<> SushiSlotBehaviour::PieceCut;
const ClassWideReset SushiSlotBehaviour::_reset([] { PieceCut.Clear(); });

namespace {

// Where the money text rises from, relative to the centre of the slot's collider: a little
// to the side of the roll and towards the camera, so the roll does not hide it.
constexpr Vector3 kCoinTextOffset{0.08f, 0, -0.15f};
// Angles read back from a rotation carry float noise: a slot set at exactly the offset may
// read a hair below it, which must still be the ring's start, not its end.
constexpr float kAngleNoise = 1e-3f;

}  // namespace

void SushiSlotBehaviour::Configure(const Json& fields) {
  _bladeProgressPath = TemplateFields::String(fields, "bladeProgress", _bladeProgressPath);
  _sushiPositionPath = TemplateFields::String(fields, "sushiPosition", _sushiPositionPath);
  _blockerPath = TemplateFields::String(fields, "blocker", _blockerPath);
  _zAngleOffset = TemplateFields::Float(fields, "zAngleOffset", _zAngleOffset);
  _rotation = TemplateFields::Vector(fields, "rotation", _rotation);
  _sushiZMoveDistance = TemplateFields::Float(fields, "sushiZMoveDistance", _sushiZMoveDistance);
}

void SushiSlotBehaviour::Awake() {
  _bladeProgress =
      LevelReferences::FindInLevel<FloatVariable>(*this, "bladeProgress", _bladeProgressPath);
  if (Transform* marker = LevelReferences::FindOwn(*this, "sushiPosition", _sushiPositionPath)) {
    _sushiPosition = &marker->GetGameObject();
    _initialSushiPosition = marker->LocalPosition();
  }
  if (Transform* blocker = LevelReferences::FindOwn(*this, "blocker", _blockerPath))
    _blocker = &blocker->GetGameObject();
  _collider = GetGameObject().GetComponent<Collider>();
  if (Collider* collider = _collider.Get())
    collider->SetEnabled(false);
  else
    Console::Error("\"" + GetGameObject().Name() + "\": a sushi slot needs a Collider");
  // Local angles: the ring may lie in a tilted board, and only the turn about the ring's
  // own axis says where on the ring the slot is.
  float angle = GetTransform().LocalEulerAngles().z - _zAngleOffset;
  if (angle < 0) angle += 360;
  if (angle > 360 - kAngleNoise) angle = 0;
  _position = angle / 360;
}

void SushiSlotBehaviour::Activate() {
  CreateSushi();
  if (GameObject* blocker = _blocker.Get()) blocker->SetActive(false);
  if (Collider* collider = _collider.Get()) collider->SetEnabled(true);
  _activated = true;
}

void SushiSlotBehaviour::CreateSushi() {
  const LevelBehaviour* level =
      InGameController::Instance() ? InGameController::Instance()->CurrentLevel() : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!level || !pool) {
    Console::Error("\"" + GetGameObject().Name() +
                   "\": a sushi roll needs the live level and the object pool");
    return;
  }
  GameObject* roll = pool->SpawnFromPool(level->SushiName());
  if (!roll) return;
  SushiBehaviour* sushi = roll->GetComponent<SushiBehaviour>();
  if (!sushi) {
    Console::Error("The pool \"" + level->SushiName() + "\" holds no SushiBehaviour rolls");
    pool->ReturnToPool(level->SushiName(), *roll);
    return;
  }
  _sushi = sushi;
  Transform& t = roll->GetTransform();
  t.SetParent(&GetTransform(), false);
  t.SetLocalPosition(_initialSushiPosition);
  t.SetLocalEulerAngles(_rotation);
}

float SushiSlotBehaviour::LocalBladeProgress() const {
  const float progress = _bladeProgress ? _bladeProgress->Value() : 0;
  const float local = progress - _position;
  return local <= 0 ? local + 1 : local;
}

void SushiSlotBehaviour::Update() {
  if (!_activated || !_blockerRemoved) return;
  const float local = LocalBladeProgress();
  // After a cut the new roll rests until the blade has come round to just past the slot.
  if (_cut && local > 0.1f) return;
  _cut = false;
  SushiBehaviour* sushi = _sushi.Get();
  if (!sushi) return;
  Transform& t = sushi->GetTransform();
  Vector3 p = t.LocalPosition();
  p.z = Lerp(_initialSushiPosition.z, _initialSushiPosition.z + _sushiZMoveDistance, local);
  t.SetLocalPosition(p);
}

void SushiSlotBehaviour::Cut() {
  _cut = true;
  if (!_blockerRemoved) {
    _blockerRemoved = true;
    return;
  }
  if (SushiBehaviour* sushi = _sushi.Get()) sushi->Drop();
  CreateSushi();
  const float income = EconomyController::IncomePerItem();
  PlayerData::SetMoney(PlayerData::Money() + income);
  PieceCut.Raise();
  ObjectPool* pool = ObjectPool::Instance();
  const Collider* collider = _collider.Get();
  if (!pool || !collider) return;
  if (GameObject* text =
          pool->SpawnFromPool("floatingCoin", collider->GetBounds().center + kCoinTextOffset))
    if (auto* floating = text->GetComponent<FloatingTextBehaviour>()) floating->Animate(income);
}

}  // namespace makiru
