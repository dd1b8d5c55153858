/*
 * Links the type names that template data may use to the component classes of the game interface.
 * One call to RegisterGameUiComponents adds them to the registry it is given and keeps no state of
 * its own, so a template can name these types only once that call has been made.
 */
#include "game_ui/GameUiComponents.h"

#include "game_ui/Billboard.h"
#include "game_ui/CrossfadeBehaviour.h"
#include "game_ui/CurrencyElement.h"
#include "game_ui/GameOverPanel.h"
#include "game_ui/GameOverStandInPanel.h"
#include "game_ui/InGamePanel.h"
#include "game_ui/IncomeTextElement.h"
#include "game_ui/IngredientFeeedbackElement.h"
#include "game_ui/LevelCompleteButtonElement.h"
#include "game_ui/LoadingPanel.h"
#include "game_ui/MovingCoinAnimator.h"
#include "game_ui/SuccessWordsElement.h"
#include "game_ui/UIScaleUtility.h"
#include "game_ui/UpgradeButtonBehaviour.h"
#include "game_ui/UpgradePanelBehaviour.h"

namespace makiru {

void RegisterGameUiComponents(ComponentRegistry& registry) {
  // Each string is the name templates write in "type", so changing one breaks the data that uses
  // it.
  registry.Register<InGamePanel>("InGamePanel");
  registry.Register<LoadingPanel>("LoadingPanel");
  // Both game-over panels are registered, so the template's "type" decides which of them is used.
  registry.Register<GameOverStandInPanel>("GameOverStandInPanel");
  registry.Register<GameOverPanel>("GameOverPanel");
  registry.Register<CrossfadeBehaviour>("CrossfadeBehaviour");
  registry.Register<UIScaleUtility>("UIScaleUtility");
  registry.Register<Billboard>("Billboard");
  registry.Register<UpgradePanelBehaviour>("UpgradePanelBehaviour");
  registry.Register<UpgradeButtonBehaviour>("UpgradeButtonBehaviour");
  registry.Register<LevelCompleteButtonElement>("LevelCompleteButtonElement");
  registry.Register<IncomeTextElement>("IncomeTextElement");
  registry.Register<IngredientFeeedbackElement>("IngredientFeeedbackElement");
  registry.Register<CurrencyElement>("CurrencyElement");
  registry.Register<MovingCoinAnimator>("MovingCoinAnimator");
  registry.Register<SuccessWordsElement>("SuccessWordsElement");
}

}  // namespace makiru
