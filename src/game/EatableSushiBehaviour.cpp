#include "game/EatableSushiBehaviour.h"

#include "game/EconomyController.h"
#include "game/FloatingTextBehaviour.h"
#include "game/InGameController.h"
#include "game/ObjectPool.h"
#include "game/SushiBehaviour.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Json.h"
#include "platform/Transform.h"
#include "platform/fx/ParticleEffect.h"

namespace makiru {

Event<> EatableSushiBehaviour::PieceEaten;
const ClassWideReset EatableSushiBehaviour::_reset([] { PieceEaten.Clear(); });

namespace {

constexpr const char* kFloatingCoinKey = "floatingCoin";
// The piece lies on its side on the plate.
constexpr Vector3 kPieceEuler{90, 0, 0};
constexpr Vector3 kCoinOffset{0, 0.5f, 0};
// Turns the coin text towards the eating camera.
constexpr Vector3 kCoinEuler{60, -40, 0};
// The eating camera is about three times closer to the plate than the cutting camera to the
// board: at this size an amount reads as large as over the board, and a plateful of them
// leaves the plate in view.
constexpr float kCoinSize = 0.4f;

}  // namespace

void EatableSushiBehaviour::Configure(const Json& fields) {
  if (const auto it = fields.find("particle"); it != fields.end() && it->is_string())
    _particlePath = it->get<std::string>();
}

void EatableSushiBehaviour::Awake() {
  if (_particlePath.empty()) return;
  if (Transform* found = GetTransform().Find(_particlePath))
    _particle = found->GetGameObject();
  else
    Console::Error("EatableSushiBehaviour on " + GetGameObject().Name() + ": no particle at \"" +
                   _particlePath + "\"");
}

void EatableSushiBehaviour::Spawn() {
  InGameController* inGame = InGameController::Instance();
  const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!level || !pool) return;
  GameObject* piece = pool->SpawnFromPool(level->SushiName());
  if (!piece) return;
  auto* sushi = piece->GetComponent<SushiBehaviour>();
  if (!sushi) {
    Console::Error("EatableSushiBehaviour: the pool \"" + level->SushiName() +
                   "\" holds no SushiBehaviour");
    // An object without the component cannot be held in _sushi, so it goes straight back instead
    // of staying taken from its pool.
    pool->ReturnToPool(level->SushiName(), *piece);
    return;
  }
  Transform& transform = piece->GetTransform();
  // Parented first, because the local angles and position are relative to the place.
  transform.SetParent(&GetTransform(), false);
  transform.SetLocalEulerAngles(kPieceEuler);
  transform.SetLocalPosition(Vector3::Zero());
  _sushi = sushi;
}

void EatableSushiBehaviour::Eat() {
  SushiBehaviour* sushi = _sushi.Get();
  if (!sushi) return;
  if (_particle) {
    // Taken out while the effects play, so that an Eat reached from one of them finds its
    // own buffer.
    std::vector<ParticleEffect*> effects = std::move(_effects);
    _particle->GetComponentsInChildren(effects);
    for (ParticleEffect* effect : effects) effect->Play();
    effects.clear();  // keeps its capacity, not the pointers
    _effects = std::move(effects);
  }
  ObjectPool* pool = ObjectPool::Instance();
  if (pool) pool->ReturnToPool(*sushi);
  _sushi = nullptr;

  const float income = EconomyController::IncomePerItem();
  PlayerData::SetMoney(PlayerData::Money() + income);
  PieceEaten.Raise();
  if (!pool) return;
  if (GameObject* coin =
          pool->SpawnFromPool(kFloatingCoinKey, GetTransform().Position() + kCoinOffset)) {
    if (auto* text = coin->GetComponent<FloatingTextBehaviour>()) text->Animate(income, kCoinSize);
    coin->GetTransform().SetEulerAngles(kCoinEuler);
  }
}

}  // namespace makiru
