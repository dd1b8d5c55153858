#pragma once
// The sushi roll of a level's pool: it lies in a slot, and once cut it flies to the plate,
// raises Dropped as it lands and goes back to its pool.
//
//   { "name": "Sushi_1", "components": [ { "type": "SushiBehaviour",
//       "ings": [ { "type": "Salmon", "object": "Salmon" } ] } ],
//     "children": [ { "name": "Salmon", "active": false } ] }
//
// "ings" lists the ingredients the roll can show, each with the path (below the roll) of the
// object that shows it. A roll shows the ingredients the player has collected in this level
// when it leaves the pool; a roll already lying in a slot keeps its look, so a collection
// shows on the rolls that come after it.
//
// Lifetime: pooled copies live as long as the pool; the flight is killed when the roll goes
// back to the pool or is destroyed.

#include <string>
#include <vector>

#include "game/IPooledObject.h"
#include "game/IngredientData.h"
#include "persistence/IngredientType.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/tween/Sequence.h"

namespace makiru {

class SushiBehaviour : public Component, public IPooledObject {
 public:
  // A cut piece has landed on the plate.
  static Event<> Dropped;

  void Configure(const Json& fields) override;

  // Sends the piece flying to the plate; it returns to its pool when it lands.
  void Drop();
  // Shows the object of every collected ingredient (it never hides one).
  void ActivateIngredients();
  void SetDirty(IngredientType type);

  const std::vector<IngredientData>& IngredientDatas() const { return _ings; }
  // The turn the flight adds: x in [-90, -40), y in [40, 90) degrees, whole degrees.
  Vector3 RandomRotation() const;

  const std::string& Key() const override { return _key; }
  void SetKey(std::string key) override { _key = std::move(key); }
  GameObject& GO() override { return GetGameObject(); }
  void OnSpawnFromPool() override {}
  void OnReturnToPool() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string _key;
  Json _ingredientFields;
  std::vector<IngredientData> _ings;
  Sequence _sequence;
  bool _dirty = true;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
