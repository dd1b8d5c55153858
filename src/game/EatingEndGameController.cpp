#include "game/EatingEndGameController.h"

#include <algorithm>

#include "platform/Console.h"
#include "platform/GameObject.h"

namespace makiru {

void EatingEndGameController::Configure(const Json& fields) {
  if (const auto it = fields.find("plate"); it != fields.end() && it->is_string())
    _platePath = it->get<std::string>();
  if (const auto it = fields.find("tapsNeededToEatAll"); it != fields.end()) {
    // Every press eats the places divided by this, so zero or less cannot be played.
    if (it->is_number_integer() && it->get<int>() >= 1)
      _tapsNeededToEatAll = it->get<int>();
    else
      Console::Error(
          "EatingEndGameController: tapsNeededToEatAll must be a whole number of at "
          "least 1, not " +
          it->dump() + "; keeping " + std::to_string(_tapsNeededToEatAll));
  }
}

void EatingEndGameController::OnAwake() {
  if (_platePath.empty()) {
    _plate = GetGameObject();
  } else if (Transform* plate = GetTransform().Find(_platePath)) {
    _plate = plate->GetGameObject();
  } else {
    Console::Error("EatingEndGameController on " + GetGameObject().Name() + ": no plate at \"" +
                   _platePath + "\"");
  }
  std::vector<EatableSushiBehaviour*> places =
      GetGameObject().GetComponentsInChildren<EatableSushiBehaviour>();
  std::stable_sort(places.begin(), places.end(), [](const auto* a, const auto* b) {
    return a->GetTransform().Position().y < b->GetTransform().Position().y;
  });
  _eatableSushis.assign(places.begin(), places.end());
}

Transform* EatingEndGameController::Plate() const {
  return _plate ? &_plate->GetTransform() : nullptr;
}

int EatingEndGameController::SushiPerTap() const {
  return static_cast<int>(_eatableSushis.size()) / _tapsNeededToEatAll;
}

}  // namespace makiru
