/*
 * Binds type names in template data to component classes, in one place. A template entry's "type"
 * string is looked up among these names, so a component class that templates use needs both its
 * header and its registration here. The function only fills the registry it is given and creates
 * no components itself.
 */
#include "game/GameComponents.h"

#include "game/BladeBehaviour.h"
#include "game/BladesController.h"
#include "game/CollectableIngredientController.h"
#include "game/ConfettiBehaviour.h"
#include "game/CutterController.h"
#include "game/DragTutorial.h"
#include "game/EatableSushiBehaviour.h"
#include "game/EatingEndGameController.h"
#include "game/FloatVariable.h"
#include "game/FloatingTextBehaviour.h"
#include "game/GameController.h"
#include "game/HoldTutorial.h"
#include "game/InGameController.h"
#include "game/IngredientBehaviour.h"
#include "game/InputController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game/ObjectPool.h"
#include "game/ReturnToPool.h"
#include "game/SlotRowController.h"
#include "game/SlotSpawnUtility.h"
#include "game/SushiBehaviour.h"
#include "game/SushiSlotBehaviour.h"
#include "game/SwipeTutorial.h"
#include "game/TapTutorial.h"
#include "game/TutorialController.h"

namespace makiru {

// Must run before templates that use these names are turned into objects. The strings are part of
// the data format: renaming a class leaves templates working as long as its string stays, while
// changing a string requires changing the templates that mention it.
void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<InGameController>("InGameController");
  registry.Register<LevelBehaviour>("LevelBehaviour");
  // For example, the entry { "type": "FloatVariable", "value": 0 } names this class, and its
  // Configure then reads "value".
  registry.Register<FloatVariable>("FloatVariable");
  registry.Register<SushiSlotBehaviour>("SushiSlotBehaviour");
  registry.Register<SlotRowController>("SlotRowController");
  registry.Register<SushiBehaviour>("SushiBehaviour");
  registry.Register<SlotSpawnUtility>("SlotSpawnUtility");
  registry.Register<CutterController>("CutterController");
  registry.Register<BladesController>("BladesController");
  registry.Register<BladeBehaviour>("BladeBehaviour");
  registry.Register<LevelController>("LevelController");
  registry.Register<ObjectPool>("ObjectPool");
  registry.Register<ReturnToPool>("ReturnToPool");
  registry.Register<InputController>("InputController");
  registry.Register<TutorialController>("TutorialController");
  registry.Register<TapTutorial>("TapTutorial");
  // HoldTutorial is registered under its own name; its base PressHint is not, so templates name
  // the concrete hint.
  registry.Register<HoldTutorial>("HoldTutorial");
  registry.Register<DragTutorial>("DragTutorial");
  registry.Register<SwipeTutorial>("SwipeTutorial");
  registry.Register<EatingEndGameController>("EatingEndGameController");
  registry.Register<EatableSushiBehaviour>("EatableSushiBehaviour");
  registry.Register<IngredientBehaviour>("IngredientBehaviour");
  registry.Register<CollectableIngredientController>("CollectableIngredientController");
  registry.Register<FloatingTextBehaviour>("FloatingTextBehaviour");
  registry.Register<ConfettiBehaviour>("ConfettiBehaviour");
}

}  // namespace makiru
