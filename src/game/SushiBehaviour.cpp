/*
 * Shows the player's collected ingredients on a sushi roll and flies a cut piece to the plate.
 * Configure keeps the raw "ings" data, Awake turns it into pairs of type and object, and a dirty
 * flag set by each collection makes the next OnEnable refresh the look. Drop gives the roll's
 * transform to a tween sequence, whose end raises Dropped and hands the roll to the pool.
 * Disabling, destroying or pooling the roll kills that sequence, since its callback holds a bare
 * this.
 */
#include "game/SushiBehaviour.h"

#include "game/EatingEndGameController.h"
#include "game/InGameController.h"
#include "game/IngredientBehaviour.h"
#include "game/IngredientTypeNames.h"
#include "game/LevelReferences.h"
#include "game/ObjectPool.h"
#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {

Event<> SushiBehaviour::Dropped;
const ClassWideReset SushiBehaviour::_reset([] { Dropped.Clear(); });

namespace {

constexpr float kSpinDuration = 1;
constexpr float kJumpDuration = 2;
constexpr float kJumpPower = 1.4f;
// Pieces land scattered over the plate, a little above it.
constexpr float kLandingSpread = 0.2f;
constexpr float kLandingHeight = 0.1f;

}  // namespace

void SushiBehaviour::Configure(const Json& fields) {
  if (fields.contains("ings")) _ingredientFields = fields["ings"];
}

void SushiBehaviour::Awake() {
  // From creation, not from the first frame: the pool's prepared copies are deactivated
  // before they ever have one, and they too must learn of collections.
  _subscriptions += IngredientBehaviour::Collected.Add(
      EventHandler<IngredientType>::Bind<&SushiBehaviour::SetDirty>(this));
  // A roll without a list stops here, but it has already subscribed above.
  if (!_ingredientFields.is_array()) return;
  for (const Json& entry : _ingredientFields) {
    const std::string typeName = entry.value("type", std::string());
    const auto type = IngredientTypeFromName(typeName);
    if (!type) {
      LevelReferences::ReportMissing(*this, "ings", typeName, "is not an ingredient type");
      continue;
    }
    Transform* shown =
        LevelReferences::FindOwn(*this, "ings", entry.value("object", std::string()));
    // An entry whose object is not found is kept with a null object, which ActivateIngredients
    // passes over.
    _ings.push_back(IngredientData{*type, shown ? &shown->GetGameObject() : nullptr});
  }
}

void SushiBehaviour::OnEnable() {
  // The flag starts true, so the first enable does this work too; later ones skip it unless
  // something was collected in between.
  if (_dirty) ActivateIngredients();
}

void SushiBehaviour::Start() {
  ActivateIngredients();
}

void SushiBehaviour::OnDisable() {
  _sequence.Kill();
}

void SushiBehaviour::OnDestroy() {
  _subscriptions.Clear();
  _sequence.Kill();
}

void SushiBehaviour::ActivateIngredients() {
  for (IngredientType type : PlayerData::CurrentIngredients()) {
    for (const IngredientData& data : _ings) {
      if (data.Type != type) continue;
      if (GameObject* shown = data.Object.Get()) shown->SetActive(true);
      // Only the first entry of a type counts; a second entry for the same type would stay hidden.
      break;
    }
  }
  _dirty = false;
}

void SushiBehaviour::SetDirty(IngredientType) {
  _dirty = true;
}

Vector3 SushiBehaviour::RandomRotation() const {
  Random& random = GetEngine().Random();
  const int x = random.Range(-90, -40);
  const int y = random.Range(40, 90);
  return {static_cast<float>(x), static_cast<float>(y), 0};
}

void SushiBehaviour::Drop() {
  // Ends a flight still under way, so two sequences never move the same transform.
  _sequence.Kill();
  _sequence = Tweens::Sequence();
  Transform& t = GetTransform();
  if (const LevelBehaviour* level =
          InGameController::Instance() ? InGameController::Instance()->CurrentLevel() : nullptr)
    t.SetParent(&level->GetTransform(), true);
  // Without a plate the piece still lands where it is, so it goes back to its pool.
  const EatingEndGameController* eating = EatingEndGameController::Instance();
  const Vector3 plate = eating && eating->Plate() ? eating->Plate()->Position() : t.Position();
  const Vector3 turn = RandomRotation();
  Random& random = GetEngine().Random();
  const float dx = random.Range(-kLandingSpread, kLandingSpread);
  const float dz = random.Range(-kLandingSpread, kLandingSpread);
  // With the plate at (0, 1, 0), the piece lands at y 1.1, with x and z each within 0.2 of the
  // plate's centre.
  const Vector3 landing = plate + Vector3{dx, kLandingHeight, dz};
  _sequence.Append(Tweens::LocalRotate(t, turn, kSpinDuration, RotateMode::LocalAxisAdd));
  // Joined, not appended: the jump starts together with the spin. The spin ends after 1 s and the
  // jump after 2 s, so the piece lands without turning further.
  _sequence.Join(Tweens::Jump(t, landing, kJumpPower, 1, kJumpDuration)
                     .SetEase(Ease::Linear)
                     .OnComplete([this] {
                       Dropped.Raise();
                       if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnToPool(*this);
                     }));
}

void SushiBehaviour::OnReturnToPool() {
  _sequence.Kill();
  // The flight leaves its added turn on the roll; this clears it before the next use.
  GetTransform().SetRotation(Quaternion::Identity());
}

}  // namespace makiru
