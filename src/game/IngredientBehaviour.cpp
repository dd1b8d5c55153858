/*
 * Runs an ingredient from the moment it is enabled until it is destroyed. Enabling starts a
 * countdown and listens for the level's completion; a tap replaces that countdown with a chain in
 * which the pop's end starts the jump, and the jump starts a second countdown. Timeout, landing
 * and level completion all finish in SelfDestruct. The callbacks capture the ingredient itself, so
 * disabling kills the tweens and both countdowns.
 */
#include "game/IngredientBehaviour.h"

#include "game/LevelBehaviour.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/fx/Trail.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {

Event<IngredientType> IngredientBehaviour::Collected;
const ClassWideReset IngredientBehaviour::_reset([] { Collected.Clear(); });

namespace {

constexpr float kLifetime = 10;
constexpr float kPopScale = 1.2f;
constexpr float kPopDuration = 0.3f;
constexpr float kJumpPower = 0.7f;
constexpr float kFlightDuration = 2;

}  // namespace

void IngredientBehaviour::Configure(const Json& fields) {
  if (const auto it = fields.find("ingredientType"); it != fields.end()) {
    const auto type = it->is_string() ? IngredientTypeFromName(it->get<std::string>())
                                      : std::optional<IngredientType>{};
    // An unknown name or a value that is not a string is logged and leaves _type as it was, so
    // loading goes on.
    if (type)
      _type = *type;
    else
      Console::Error("IngredientBehaviour: \"" + it->dump() + "\" is not an ingredient type");
  }
  if (const auto it = fields.find("trail"); it != fields.end() && it->is_string())
    _trailPath = it->get<std::string>();
}

void IngredientBehaviour::Awake() {
  if (_trailPath.empty()) return;
  Transform* holder = GetTransform().Find(_trailPath);
  if (holder) _trail = holder->GetGameObject().GetComponent<Trail>();
  // The width is read once, before any shrinking, because JumpTo computes each later width from
  // this original value.
  if (_trail)
    _trailWidth = _trail->StartWidth();
  else
    Console::Error("IngredientBehaviour on " + GetGameObject().Name() + ": no Trail at \"" +
                   _trailPath + "\"");
}

void IngredientBehaviour::OnEnable() {
  _subscriptions += LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&IngredientBehaviour::OnCompleted>(this));
  _selfDestroyTween = Tweens::DelayedCall(
      kLifetime, [this] { SelfDestruct(); }, true);
  _selfDestroyTween.SetLink(*this);
}

void IngredientBehaviour::OnDisable() {
  Tweens::Kill(&GetTransform());
  KillSelfDestructions();
  _subscriptions.Clear();
}

// The result is ignored: won or lost, an ingredient that is still floating, popping or flying goes
// at once.
void IngredientBehaviour::OnCompleted(bool /*isSuccess*/) {
  KillSelfDestructions();
  Tweens::Kill(&GetTransform());
  SelfDestruct();
}

void IngredientBehaviour::OnCollect(Transform& target) {
  // The lifetime countdown has to stop first, or an ingredient tapped at 9.9 s would be destroyed
  // in the middle of its pop.
  KillSelfDestructions();
  Collected.Raise(_type);
  Tweens::Kill(&GetTransform());
  const Ref<GameObject> targetObject(target.GetGameObject());
  // Two yoyo loops of 0.3 s grow the ingredient and bring it back: scale 1 goes to 1.2 and returns
  // to 1, and then the jump starts.
  Tweens::Scale(GetTransform(), GetTransform().LocalScale() * kPopScale, kPopDuration)
      .SetEase(Ease::Flash)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([this, targetObject] { JumpTo(targetObject); });
}

void IngredientBehaviour::JumpTo(const Ref<GameObject>& target) {
  // The pop tween targets this transform, so this only runs while the ingredient exists; the
  // target point may have gone with its level meanwhile, and then there is nowhere to fly.
  if (target)
    Tweens::Jump(GetTransform(), target->GetTransform().Position(), kJumpPower, 1, kFlightDuration);
  // The trail narrows with the ingredient, so it never looks wider than what draws it.
  const float startScale = GetTransform().LocalScale().x;
  // With a start scale of 1 and a trail width of 0.2, the trail is 0.1 wide when the scale reaches
  // 0.5. The zero test avoids a division by zero.
  Tweens::Scale(GetTransform(), 0.0f, kFlightDuration).OnUpdate([this, startScale] {
    if (Trail* trail = _trail.Get(); trail && startScale != 0)
      trail->SetStartWidth(_trailWidth * GetTransform().LocalScale().x / startScale);
  });
  // Started even when the target is gone, so the ingredient still shrinks and is removed.
  _selfDestroyTween2 = Tweens::DelayedCall(
      kFlightDuration, [this] { SelfDestruct(); }, true);
  _selfDestroyTween2.SetLink(*this);
}

void IngredientBehaviour::KillSelfDestructions() {
  _selfDestroyTween.Kill();
  _selfDestroyTween2.Kill();
}

void IngredientBehaviour::SelfDestruct() {
  // Destruction may already have been requested by another path, so it is not asked for twice.
  if (!GetGameObject().IsDestroyPending()) GetEngine().Destroy(GetGameObject());
}

}  // namespace makiru
