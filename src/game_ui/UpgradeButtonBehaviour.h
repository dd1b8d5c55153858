#pragma once
// One upgrade on the upgrade panel: its title, icon, level ("lv3") and the price of the next
// level, or "max" once the last level is bought. Pressing it buys the next level when money
// covers the price.
//
//   UpgradeButtonBehaviour* button = clone.GetComponent<UpgradeButtonBehaviour>();
//   if (!button->Init(definition)) engine.Destroy(clone);   // a content error, logged
//
// The saved level is the PlayerData property named "Current" + title + "Level", so a
// definition titled "Count" drives CurrentCountLevel. When the economy limits the upgrade
// (the count upgrade: the slots of the level) that limit replaces the definition's
// MaximumLevel.
//
// Every frame, until the maximum level is reached, the button is interactable and fully
// opaque exactly when a press would buy: PlayerData::Money() covers the price (equal is
// enough), no tutorial holds the upgrades (GameConfig::UpgradesAvailable), and the coin bar
// it follows (FollowCoinBar), if any, reads at least the price, so that the button lights up
// with the counting number the player sees rather than a second before it. Otherwise it is
// dimmed to half alpha, as an unaffordable button is. Each time it turns purchasable the icon
// pulses once (six yoyo loops of a 1.2 scale); the pulse stops as soon as that ends, and when
// the button is disabled or destroyed. At the maximum level the button stays dimmed and not
// interactable for good, showing only the title, the icon and the max text.
//
// Template data (paths below the button's object; "" or absent for "button" is the object
// itself):
//   {"type": "UpgradeButtonBehaviour", "titleText": "Title/Text", "icon": "Icon",
//    "titleBG": "Title", "buttonBG": "", "levelText": "Level", "costText": "Cost/Text",
//    "costIcon": "Cost/Icon", "maxText": "Max", "button": ""}

#include <optional>
#include <string>
#include "platform/Event.h"

#include "game/Upgrade.h"
#include "game/Upgrades.h"
#include "game_ui/CurrencyElement.h"
#include "persistence/PlayerData.h"
#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace makiru {

class UpgradeButtonBehaviour : public Component {
 public:
  // Binds the button to a definition and shows it. False (after a console error naming the
  // definition) when the title is no upgrade or PlayerData has no level property for it;
  // the button is then unusable and should be destroyed.
  bool Init(Upgrade data);

  void OnUpgradeClick();
  // The coin bar whose shown amount the button waits for; an empty Ref follows money only.
  void FollowCoinBar(Ref<CurrencyElement> coinBar) { _coinBar = std::move(coinBar); }

  const Upgrade& Data() const { return _data; }
  Upgrades Type() const { return _type; }
  int CurrentLevel() const { return _currentLevel; }
  int Cost() const { return _cost; }
  bool IsMax() const { return _disableUpdate; }
  bool IconAnimating() const { return _iconAnimating; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  // Late, after the frame's tweens, so that the coin bar's count of this frame is the one seen.
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Finds the fields' components once; Init may come before Awake when the button is built
  // under a hidden panel.
  void ResolveFields();
  void UpdateButtonUI(bool increaseCost);
  void EnableButton(bool bl, bool isMax);
  bool TryBuyNext();
  bool Purchasable() const;
  void StopIconPulse();

  Json _fields;
  bool _fieldsResolved = false;
  Ref<Text> _titleText;
  Ref<Image> _icon;
  Ref<Image> _titleBG;
  Ref<Image> _buttonBG;
  Ref<Text> _levelText;
  Ref<Text> _costText;
  Ref<Image> _costIcon;
  Ref<Text> _maxText;
  Ref<Button> _button;
  Ref<CurrencyElement> _coinBar;

  Upgrade _data;
  Upgrades _type = Upgrades::Speed;
  std::optional<PlayerData::IntProperty> _dataProperty;
  int _currentLevel = 0;
  int _cost = 0;
  bool _disableUpdate = false;
  bool _iconAnimating = false;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
