/*
 * Maps tutorial types to hint objects and lets one hint run at a time. Configure stores names and
 * paths, and the first call of Tutorials turns them into the dictionary that Play searches. Play
 * wraps the caller's callback in one that releases the upgrade block and clears _activeTutorial,
 * so that pointer marks the controller as busy until the hint delivers its completion.
 */
#include "game/TutorialController.h"

#include "game/GameConfig.h"
#include "numbers/StringExtensions.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"

namespace makiru {
namespace {

std::string NameOf(TutorialType type) {
  for (const auto& member : EnumMembers<TutorialType>::Members)
    if (member.value == type) return std::string(member.name);
  // A value without a named member is still reported, as its number.
  return std::to_string(static_cast<int>(type));
}

}  // namespace

void TutorialController::Configure(const Json& fields) {
  if (!fields.contains("tutorials")) return;
  if (!fields["tutorials"].is_object()) {
    Console::Error("TutorialController: \"tutorials\" must map type names to object paths");
    return;
  }
  for (const auto& [name, path] : fields["tutorials"].items())
    if (path.is_string()) _tutorialPaths.emplace_back(name, path.get<std::string>());
}

TutorialDictionary& TutorialController::Tutorials() {
  if (_resolved) return _tutorialDictionary;
  // The lookup runs once, even if entries fail; a bad name or path is reported and skipped, and
  // the remaining entries still load.
  _resolved = true;
  for (const auto& [name, path] : _tutorialPaths) {
    TutorialType type;
    try {
      type = StringExtensions::ToEnum<TutorialType>(name);
    } catch (const ArgumentException&) {
      Console::Error("TutorialController: \"" + name + "\" is not a tutorial type");
      continue;
    }
    Transform* object = GetTransform().Find(path);
    TutorialBase* hint = object ? object->GetGameObject().GetComponent<TutorialBase>() : nullptr;
    if (!hint) {
      Console::Error("TutorialController: no tutorial at \"" + path + "\"");
      continue;
    }
    _tutorialDictionary[type] = hint;
  }
  return _tutorialDictionary;
}

void TutorialController::Play(TutorialType type, std::function<void()> onComplete,
                              const std::string& text, float speedMultiplier) {
  // When the call is refused because a hint is running, this stays false until that hint's
  // completion sets it back.
  GameConfig::UpgradesAvailable = false;
  if (_activeTutorial) {
    Console::Error("There is a tutorial which is currently running!");
    return;
  }
  Ref<TutorialBase> hint;
  if (!Tutorials().TryGetValue(type, hint) || !hint) {
    Console::Error("There is not a tutorial with type: " + NameOf(type));
    // Nothing is showing that would release the block when it ends.
    GameConfig::UpgradesAvailable = true;
    return;
  }
  // Set before Animate: set afterwards, it would overwrite the clearing done by a completion that
  // ran during that call.
  _activeTutorial = hint;
  const Ref<TutorialController> self(this);
  hint->Animate(
      [self, onComplete = std::move(onComplete)] {
        GameConfig::UpgradesAvailable = true;
        // Cleared before the caller's callback, so that callback can Play the next hint without
        // being refused. The block above is released even if the controller is gone.
        if (self) self->_activeTutorial = nullptr;
        if (onComplete) onComplete();
      },
      text, speedMultiplier);
}

void TutorialController::StopActiveTutorial() {
  if (!_activeTutorial) {
    Console::Warning("There is not an active tutorial!");
    return;
  }
  GameConfig::UpgradesAvailable = true;
  // _activeTutorial stays set until the hint's ending runs on a later frame, so a Play straight
  // after this call is still refused.
  _activeTutorial->OnFinish();
}

void TutorialController::ForceCompleteActiveTutorial() {
  if (!_activeTutorial) {
    Console::Warning("There is not an active tutorial!");
    return;
  }
  GameConfig::UpgradesAvailable = true;
  // Unlike a stop, this runs the completion inside the call, so _activeTutorial is already cleared
  // on return unless the callback started another hint.
  _activeTutorial->ForceComplete();
}

}  // namespace makiru
