#pragma once
// The paid button that ends the level once every slot is open. It is offered when the count
// level reaches the count limit (the slots of the level): checked on its first frame, at every
// count upgrade and when the cutter is initialized. Its price is 6,500,000 while the count
// level is below 45 and 2,100,000,000 from 45 on. While offered it is interactable and fully
// opaque exactly when the money covers the price, compared as scientific numbers (equal is
// enough), and dimmed to half alpha otherwise; in the eating mode it is hidden.
//
// Bought, it takes the price (money never drops below zero: the scientific comparison rounds
// to seven digits), completes the current level as a success without delay, and stays visible
// but dimmed and inactive until it is enabled again. Whenever it is enabled it starts hidden
// and not offered.
//
// Template data (paths below the element's object; "button" "" is the object itself):
//   {"type": "LevelCompleteButtonElement", "content": "Content", "button": "Content",
//    "costText": "Content/Cost", "graphics": ["Content", "Content/Caption"]}
// "graphics" are further graphics dimmed together with the price.
//
// Lifetime: scene component of the interface; it follows PlayerData::CountLevelUpgraded,
// CutterController::CutterInitialized and LevelController::ModeChanged while enabled.

#include <string>
#include <vector>
#include "platform/Event.h"

#include "game/GameMode.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace makiru {

class LevelCompleteButtonElement : public Component {
 public:
  static constexpr int Price = 6'500'000;
  static constexpr int LatePrice = 2'100'000'000;
  // From this count level on the late price applies.
  static constexpr int LatePriceCountLevel = 45;

  void OnClick();
  void OnNextLevelUnlocked();
  void OnModeChanged(GameMode mode);

  bool Active() const { return _active; }
  int Cost() const { return _cost; }
  GameObject* Content() const { return _content.Get(); }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ToggleButton(bool on);
  bool Affordable() const;

  Json _fields;
  Ref<GameObject> _content;
  Ref<Button> _button;
  Ref<Text> _costText;
  std::vector<Ref<Graphic>> _graphics;
  int _cost = Price;
  bool _active = false;
  ScopedConnection _click;
  ScopedConnections _subscriptions;  // while enabled
};

}  // namespace makiru
