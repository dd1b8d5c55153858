#include "game_ui/GameUiComponents.h"

#include "game_ui/CurrencyElement.h"
#include "game_ui/MovingCoinAnimator.h"
#include "game_ui/SuccessWordsElement.h"

namespace makiru {

void RegisterGameUiComponents(ComponentRegistry& registry) {
  registry.Register<CurrencyElement>("CurrencyElement");
  registry.Register<MovingCoinAnimator>("MovingCoinAnimator");
  registry.Register<SuccessWordsElement>("SuccessWordsElement");
}

}  // namespace makiru
