#pragma once
// The collectable ingredients of a level. Every fifth count level an ingredient of the
// level's sushi appears at a random point of the spawn volume and sinks for 9 s; a tap on it
// (a ray from the main camera through the press) collects it: it flies to the target point and
// joins PlayerData::CurrentIngredients(), so the rolls taken afterwards show it. Each
// ingredient of the roll can be collected once per level. The first ingredient ever freezes the
// game 4 s after it appears with the hint "Tap on Ingredient to Collect" until the player taps.
//
//   { "name": "CollectableIngredients",
//     "components": [ { "type": "CollectableIngredientController", "ingredientLayer": 256,
//                       "ingredients": [ "Ingredients/Salmon", "Ingredients/Avocado" ],
//                       "spawnCol": "SpawnVolume", "target": "Target" } ],
//     "children": [ { "name": "SpawnVolume", "components": [ { "type": "Collider",
//                       "shape": "box", "size": [2, 0.5, 1], "isTrigger": true } ] },
//                   { "name": "Target", "position": [0, 3, 0] } ] }
//
// Template fields: "ingredientLayer" (the layer mask of the ingredients' colliders),
// "ingredients" (resource paths of IngredientBehaviour templates, one per type), "spawnCol"
// and "target" (paths below the controller of the spawn volume's box collider and of the
// point collected ingredients fly to). The types on offer are those of the IngredientData of
// the level's sushi template (its SushiBehaviour "ings"), read on the first frame, less the
// ones already collected.
//
// Lifetime: part of the level. It follows PlayerData::CountLevelUpgraded and
// LevelBehaviour::Completed from its first frame until it is destroyed. Ingredients are
// created under it, so they go with the level at the latest; the pending hint delay is killed
// when it is destroyed.

#include <string>
#include <vector>
#include "platform/Event.h"

#include "game/IngredientBehaviour.h"
#include "persistence/IngredientType.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class Collider;

class CollectableIngredientController : public Component {
 public:
  void Configure(const Json& fields) override;

  void SpawnIngredient();
  // Collects `ingredient` if it is the one on screen; anything else (nullptr included) is
  // ignored.
  void CollectIngredient(IngredientBehaviour* ingredient);
  void StartTutorial();
  // Kills the pending hint delay.
  void CancelTutorial();
  void OnCountLevelUpgraded();
  void OnCompleted(bool isSuccess);

  // The types that may still appear in this level, in the roll's order.
  const std::vector<IngredientType>& IngredientsTypesToSpawn() const {
    return _ingredientsTypesToSpawn;
  }
  // The ingredient on screen (sinking, not yet collected), or nullptr.
  IngredientBehaviour* LastSpawned() const { return _lastSpawned.Get(); }
  IngredientType LastSpawnedType() const { return _lastSpawnedType; }
  bool RaycastEnabled() const { return _raycastEnabled; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct IngredientTemplate {
    IngredientType type;
    const Prefab* prefab;
  };

  static std::vector<IngredientType> SushiIngredientTypes();
  void CollectTapped(Vector2 screenPosition);

  int _ingredientLayer = 0;
  std::vector<std::string> _ingredientPaths;
  std::string _spawnColPath;
  std::string _targetPath;

  std::vector<IngredientType> _ingredientsTypesToSpawn;
  std::vector<IngredientTemplate> _ingredients;
  Ref<Collider> _spawnCol;
  Ref<GameObject> _target;
  IngredientType _lastSpawnedType = IngredientType::Asparagus;
  Ref<IngredientBehaviour> _lastSpawned;
  bool _raycastEnabled = false;
  Tween _tween;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
