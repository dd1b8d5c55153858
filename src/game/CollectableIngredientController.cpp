/*
 * Offers the level's sushi ingredients one at a time and moves the collected ones into the
 * player's data. Awake gathers templates and scene references, Start builds the list of types on
 * offer and subscribes to the events, and SpawnIngredient puts one of them on screen. Taps reach
 * CollectIngredient through Update and CollectTapped, while the hint's completion calls it
 * directly. These paths share _lastSpawned, the one ingredient that can be collected; _tween holds
 * the pending hint delay, not the sinking.
 */
#include "game/CollectableIngredientController.h"

#include <algorithm>

#include "game/InGameController.h"
#include "game/IngredientTypeNames.h"
#include "game/ObjectPool.h"
#include "game/TutorialController.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"

namespace makiru {

namespace {

constexpr int kSpawnEveryCountLevels = 5;
constexpr float kSinkDepth = -0.5f;
constexpr float kSinkDuration = 9;
// Shorter than the sinking time: at normal speed 5 of the 9 s remain when the hint starts, so
// there is still an ingredient to tap.
constexpr float kTutorialDelay = 4;
constexpr float kTapReach = 100;

void Report(const Component& component, const std::string& text) {
  Console::Error("CollectableIngredientController on " + component.GetGameObject().Name() + ": " +
                 text);
}

// The "ingredientType" of the IngredientBehaviour a template describes.
std::optional<IngredientType> TemplateType(const Prefab& prefab) {
  // Reads the type from the template's description, so no instance has to be made for it. The
  // first IngredientBehaviour decides, and a template without one gives nullopt.
  const Json& components = prefab.Description().value("components", Json::array());
  for (const Json& component : components)
    if (component.value("type", std::string()) == "IngredientBehaviour")
      return IngredientTypeFromName(component.value("ingredientType", std::string()));
  return std::nullopt;
}

// Takes out one entry, not every equal one: from Salmon, Salmon, Avocado one Salmon stays on
// offer. A type that is not in the list changes nothing.
void RemoveFirst(std::vector<IngredientType>& types, IngredientType type) {
  if (const auto it = std::find(types.begin(), types.end(), type); it != types.end())
    types.erase(it);
}

}  // namespace

void CollectableIngredientController::Configure(const Json& fields) {
  if (const auto it = fields.find("ingredientLayer"); it != fields.end() && it->is_number_integer())
    _ingredientLayer = it->get<int>();
  if (const auto it = fields.find("ingredients"); it != fields.end() && it->is_array())
    for (const Json& path : *it)
      if (path.is_string()) _ingredientPaths.push_back(path.get<std::string>());
  _spawnColPath = fields.value("spawnCol", _spawnColPath);
  _targetPath = fields.value("target", _targetPath);
}

void CollectableIngredientController::Awake() {
  for (const std::string& path : _ingredientPaths) {
    const Prefab* prefab = GetEngine().GetResources().LoadPrefab(path);
    const auto type = prefab ? TemplateType(*prefab) : std::nullopt;
    if (type)
      _ingredients.push_back({*type, prefab});
    else
      Report(*this, "\"" + path + "\" is no template of an IngredientBehaviour with a type");
  }
  Transform* volume = GetTransform().Find(_spawnColPath);
  if (volume) _spawnCol = volume->GetGameObject().GetComponent<Collider>();
  if (!_spawnCol) Report(*this, "no spawn volume collider at \"" + _spawnColPath + "\"");
  if (Transform* target = GetTransform().Find(_targetPath)) _target = target->GetGameObject();
  if (!_target) Report(*this, "no target at \"" + _targetPath + "\"");
}

std::vector<IngredientType> CollectableIngredientController::SushiIngredientTypes() {
  std::vector<IngredientType> types;
  InGameController* inGame = InGameController::Instance();
  const LevelBehaviour* level = inGame ? inGame->CurrentLevel() : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  const Prefab* sushi = level && pool ? pool->GetTemplate(level->SushiName()) : nullptr;
  // Without a controller, level, pool or template the list stays empty, and then nothing spawns in
  // this level.
  if (!sushi) return types;
  for (const Json& component : sushi->Description().value("components", Json::array())) {
    if (component.value("type", std::string()) != "SushiBehaviour") continue;
    for (const Json& entry : component.value("ings", Json::array()))
      if (const auto type = IngredientTypeFromName(entry.value("type", std::string())))
        types.push_back(*type);
  }
  return types;
}

void CollectableIngredientController::Start() {
  _ingredientsTypesToSpawn = SushiIngredientTypes();
  // One entry goes for each ingredient already held, so a type the roll lists once is not offered
  // again.
  for (IngredientType collected : PlayerData::CurrentIngredients())
    RemoveFirst(_ingredientsTypesToSpawn, collected);
  _subscriptions += PlayerData::CountLevelUpgraded.Add(
      EventHandler<>::Bind<&CollectableIngredientController::OnCountLevelUpgraded>(this));
  _subscriptions += LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&CollectableIngredientController::OnCompleted>(this));
}

void CollectableIngredientController::OnDestroy() {
  _tween.Kill();
  _subscriptions.Clear();
}

void CollectableIngredientController::OnCountLevelUpgraded() {
  // Levels 5, 10 and 15 spawn; 7 leaves a remainder of 2 and does not.
  if (PlayerData::CurrentCountLevel() % kSpawnEveryCountLevels == 0) SpawnIngredient();
}

void CollectableIngredientController::SpawnIngredient() {
  // An uncollected ingredient makes way for the new one, and its pending hint goes with it. Its
  // type stays on offer, as only a collection removes it.
  if (IngredientBehaviour* previous = _lastSpawned.Get()) {
    _tween.Kill();
    GetEngine().Destroy(previous->GetGameObject());
    _lastSpawned = nullptr;
  }
  if (_ingredientsTypesToSpawn.empty()) return;
  Engine& engine = GetEngine();
  // The pick indexes the list directly, so the upper bound has to be exclusive; the check above
  // keeps the range from being empty.
  const int pick = engine.Random().Range(0, static_cast<int>(_ingredientsTypesToSpawn.size()));
  _lastSpawnedType = _ingredientsTypesToSpawn[static_cast<std::size_t>(pick)];
  const auto found = std::find_if(_ingredients.begin(), _ingredients.end(),
                                  [this](const auto& t) { return t.type == _lastSpawnedType; });
  GameObject* object =
      found == _ingredients.end() ? nullptr : engine.Instantiate(*found->prefab, &GetTransform());
  IngredientBehaviour* ingredient = object ? object->GetComponent<IngredientBehaviour>() : nullptr;
  if (!ingredient) {
    Report(*this, "no ingredient template of the type \"" +
                      std::string(IngredientTypeName(_lastSpawnedType)) + "\"");
    // A template whose object lacks the behaviour has been instantiated by now and would otherwise
    // stay under the controller. The type is not taken off the list, so a later spawn may pick it
    // again.
    if (object) engine.Destroy(*object);
    return;
  }
  _lastSpawned = ingredient;

  Vector3 position = GetTransform().Position();
  if (const Collider* volume = _spawnCol.Get()) {
    const Bounds bounds = volume->GetBounds();
    const Vector3 min = bounds.Min(), max = bounds.Max();
    Random& random = engine.Random();
    // Each axis is drawn on its own; without a spawn volume the controller's own position serves.
    position = {random.Range(min.x, max.x), random.Range(min.y, max.y), random.Range(min.z, max.z)};
  }
  Transform& transform = object->GetTransform();
  transform.SetPosition(position);
  const Ref<GameObject> sinking(object);
  // The callback holds a Ref rather than a plain pointer because the ingredient may be destroyed
  // before the sinking ends.
  Tweens::MoveY(transform, kSinkDepth, kSinkDuration).SetEase(Ease::Linear).OnComplete([sinking] {
    if (sinking && Engine::HasCurrent()) Engine::Current().Destroy(*sinking);
  });

  _raycastEnabled = true;
  if (!PlayerData::IngredientTutorialPlayed()) StartTutorial();
}

void CollectableIngredientController::Update() {
  if (!_raycastEnabled) return;
  const EventSystem& events = GetEngine().Events();
  if (events.PointerWentDownThisFrame()) CollectTapped(events.LastPointerDownPosition());
}

void CollectableIngredientController::CollectTapped(Vector2 screenPosition) {
  const Camera* camera = Camera::Main();
  if (!camera) return;
  const auto hit = GetEngine().Physics().Raycast(camera->ScreenPointToRay(screenPosition),
                                                 kTapReach, _ingredientLayer);
  Collider* collider = hit ? hit->collider.Get() : nullptr;
  if (!collider) return;
  // Switched off at once so that a second press cannot hit it again. This comes before the check
  // in CollectIngredient, so the layer mask should let through ingredients only.
  collider->SetEnabled(false);
  CollectIngredient(collider->GetGameObject().GetComponent<IngredientBehaviour>());
}

void CollectableIngredientController::CollectIngredient(IngredientBehaviour* ingredient) {
  if (!ingredient || ingredient != _lastSpawned.Get()) return;
  // Once collected it is no longer the one on screen: the tap and the hint's completion may
  // both report it, and it must count once.
  _lastSpawned = nullptr;
  if (_target)
    ingredient->OnCollect(_target->GetTransform());
  else
    ingredient->OnCollect(GetTransform());
  PlayerData::CurrentIngredients().Add(_lastSpawnedType);
  RemoveFirst(_ingredientsTypesToSpawn, _lastSpawnedType);
  // A tap before the 4 s are up cancels the hint without marking it as played, so the next
  // ingredient starts the delay again.
  _tween.Kill();
}

void CollectableIngredientController::StartTutorial() {
  const Ref<CollectableIngredientController> self(this);
  _tween = Tweens::DelayedCall(
      kTutorialDelay,
      [self] {
        TutorialController* tutorials = TutorialController::Instance();
        // Without the hint nothing could ever unfreeze the game.
        if (!tutorials) return;
        Engine::Current().Time().SetTimeScale(0);
        tutorials->ForceCompleteActiveTutorial();
        tutorials->Play(
            TutorialType::Tap,
            [self] {
              // Only the collection needs the controller: time resumes and the hint is marked as
              // played even if the controller has gone meanwhile.
              if (self) self->CollectIngredient(self->_lastSpawned.Get());
              Engine::Current().Time().SetTimeScale(1);
              PlayerData::SetIngredientTutorialPlayed(true);
            },
            "Tap on Ingredient to Collect", 1);
      },
      true);
  _tween.SetLink(*this);
}

void CollectableIngredientController::CancelTutorial() {
  _tween.Kill();
}

void CollectableIngredientController::OnCompleted(bool /*isSuccess*/) {
  // Presses are ignored from here until another spawn; success and failure are handled alike.
  _raycastEnabled = false;
  IngredientBehaviour* ingredient = _lastSpawned.Get();
  // With no ingredient on screen, a tutorial that is running is left alone.
  if (!ingredient) return;
  GetEngine().Destroy(ingredient->GetGameObject());
  _tween.Kill();
  Tweens::Kill(&ingredient->GetTransform());
  if (TutorialController* tutorials = TutorialController::Instance())
    tutorials->StopActiveTutorial();
}

}  // namespace makiru
