#pragma once
// A collectable ingredient floating over the board (salmon, avocado, ...). The level's
// CollectableIngredientController creates it, lets it sink and, when the player taps it, calls
// OnCollect: it announces the collection, pops, jumps to the target point while shrinking
// away, and destroys itself.
//
//   { "name": "Salmon", "layer": 8,
//     "components": [ { "type": "Collider", "shape": "sphere", "radius": 0.3 },
//                     { "type": "IngredientBehaviour", "ingredientType": "Salmon",
//                       "trail": "Trail" } ] }
//
// Template fields: "ingredientType" (an IngredientType name) and "trail" (the path, below the
// ingredient, of the object whose Trail is drawn behind it; optional).
//
// Lifetime: an ingredient never outlives 10 s of real time after it was enabled unless it is
// collected, and then 2 s after its jump begins; it is destroyed when the level completes.
// Its tweens and pending self-destructions are killed whenever it is disabled.

#include "game/IngredientTypeNames.h"
#include "persistence/IngredientType.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

namespace makiru {

class Trail;

class IngredientBehaviour : public Component {
 public:
  // Any ingredient has been collected; the interface announces it, rolls show it.
  static Event<IngredientType> Collected;

  void Configure(const Json& fields) override;

  IngredientType Type() const { return _type; }
  void SetType(IngredientType type) { _type = type; }

  // Starts the collection: raises Collected(Type()), then flies to `target` and vanishes.
  void OnCollect(Transform& target);
  void OnCompleted(bool isSuccess);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillSelfDestructions();
  void SelfDestruct();
  void JumpTo(const Ref<GameObject>& target);

  IngredientType _type = IngredientType::Asparagus;
  std::string _trailPath;
  Ref<Trail> _trail;
  float _trailWidth = 0;
  Tween _selfDestroyTween;
  Tween _selfDestroyTween2;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
