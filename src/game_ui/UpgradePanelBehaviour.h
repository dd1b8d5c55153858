#pragma once
// The row of upgrade buttons along the bottom of the in-game panel: one UpgradeButtonBehaviour
// per upgrade definition (LoadUpgradeDefinitions), built from a button template under the
// content object and spaced evenly about its centre, in the definitions' order. The row is
// shown only while the level is in the cutting mode, and hidden once the level is complete.
//
// The buttons are built afresh on the panel's first frame, whenever the cutter is initialized
// (CutterController::CutterInitialized: the count limit of the new level is known by then)
// and when the upgrades are reset (PlayerData::UpgradesReset): then at once and again after
// one, two, three and four fixed steps of real time, so that the row ends on the reset levels
// and prices whatever else answers the reset meanwhile. A definition that names no upgrade is
// reported and its button left out.
//
// Each button object is named "UpgradeButton_" + the definition's title ("UpgradeButton_Count"),
// which is how tools and tests find it.
//
// Template data:
//   {"type": "UpgradePanelBehaviour", "buttonTemplate": "UI/Elements/UpgradeButton",
//    "content": "Content", "spacing": 360, "coinBar": "CoinBar"}
// "buttonTemplate" is a resource path; "content" a path below the panel's object; "spacing"
// the distance between neighbouring button centres, in reference units; "coinBar" (optional)
// the coin bar the buttons follow (UpgradeButtonBehaviour::FollowCoinBar), a path below the
// panel's parent, since the bar sits beside the row rather than in it.
//
// Lifetime: scene component of the interface. It follows the reset, the level's completion
// and the cutter from its first frame until it is destroyed, the mode changes while enabled;
// the pending rebuilds end with it.

#include <string>
#include <vector>
#include "platform/Event.h"

#include "game/GameMode.h"
#include "game_ui/CurrencyElement.h"
#include "game_ui/UpgradeButtonBehaviour.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class UpgradePanelBehaviour : public Component {
 public:
  static constexpr const char* ButtonNamePrefix = "UpgradeButton_";

  void SetupPanel();
  void ResetPanel();
  void OnGameModeChanged(GameMode mode);
  void OnCompleted(bool isSuccess);

  // The buttons of the last build, in build order.
  const std::vector<Ref<UpgradeButtonBehaviour>>& Buttons() const { return _buttons; }
  GameObject* Content() const { return _content.Get(); }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void LayOutButtons();

  std::string _buttonTemplate;
  std::string _contentPath;
  float _spacing = 360;
  std::string _coinBarPath;
  Ref<GameObject> _content;
  Ref<CurrencyElement> _coinBar;
  std::vector<Ref<UpgradeButtonBehaviour>> _buttons;
  std::vector<Tween> _pendingRebuilds;
  ScopedConnection _modeSubscription;  // while enabled
  ScopedConnections _subscriptions;
};

}  // namespace makiru
