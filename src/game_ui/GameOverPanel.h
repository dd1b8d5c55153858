#pragma once
// The panel shown when a level has ended: the result, the level's earnings, a claim button,
// and below the result the league table (or an emoji). Claiming flies coins into the panel's
// coin bar, pays the money when the first coin arrives and, 1 s of scaled time after the last
// coin, invokes the opening's OnCompleted so the game flow loads the next level.
//
//   Nav::Panel()->ChangePanel(std::make_shared<GameOverPanelParams>(true, 150, [] { ... }));
//
// Two layouts, chosen once by the template: the no-ad layout has one claim button paying the
// earned amount; the ad layout sweeps a needle over multiplier zones and offers a claim button
// meant for a rewarded video (which no advertising service answers here, so it does nothing)
// and a reject button paying the base amount. Below the result, "isLeaderboardActive" picks
// the league table (LeaderboardTableElement) or the emoji.
//
// Template data (paths below the panel; see resources/UI/Panels/GameOverPanel.json):
//   { "type": "GameOverPanel", "adsAvailable": false, "isLeaderboardActive": true,
//     "victoryEmoji": sprite, "defeatEmoji": sprite, "topArea", "currencyElement",
//     "emojiArea", "levelCompleteMessage", "emojiBackground", "emojiImage", "movingCoin",
//     "rejectButton", "multipliedAmountText", "leaderboardTableElement",
//     "multiplierFields": [ { "field", "fieldText", "multiplierValue" } ],
//     "uiGroupWithAd": { ...AdGroup... }, "uiGroupWithNoAd": { ...NonAdGroup... } }
//
// Lifetime: the first opening fixes the layout, the button handlers and the elements that
// grow in, for the panel's lifetime. The panel's tweens are killed when it is disabled
// (closed) or destroyed; the pending OnCompleted belongs to the opening, not to the panel, and
// runs even if the panel has gone meanwhile.

#include <memory>
#include <string>
#include <vector>
#include "platform/Event.h"

#include "game/GameOverPanelParams.h"
#include "game_ui/AdGroup.h"
#include "game_ui/MovingCoinAnimator.h"
#include "game_ui/MultiplierField.h"
#include "game_ui/NonAdGroup.h"
#include "kit/ZelLog.h"
#include "leaderboard/LeaderboardTableElement.h"
#include "navigation/PanelView.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

class GameOverPanel : public PanelView {
 public:
  static constexpr float TopPanelDropTime = 0.35f;
  static constexpr float ShrinkElementsExpansionTime = 0.2f;
  static constexpr float TopAreaHiddenY = 225.0f;

  using PanelView::Open;
  void Open(std::shared_ptr<PanelParams> panelParams) override;
  void Close() override;
  void OnClosed() override;

  void OnClaimButtonClicked();
  void RequestRewardedVideo();
  void OnRejectButtonClicked();
  void OnAdResulted(bool isRewardedWatched);

  int ResultEarnedAmount() const { return _resultEarnedAmount; }
  void SetResultEarnedAmount(int value);
  void UpdateEarnedAmount(int earnedAmount) { SetResultEarnedAmount(earnedAmount); }

  makiru::LeaderboardTableElement* LeaderboardTableElement() const {
    return _leaderboardTableElement.Get();
  }
  // The parameters of the current opening; empty before the first.
  const std::shared_ptr<GameOverPanelParams>& CurrentParams() const { return _params; }
  bool AdsAvailable() const { return _adsAvailable; }
  bool IsLeaderboardActive() const { return _isLeaderboardActive; }
  Button* ClaimButton() const { return _claimButton.Get(); }
  const std::vector<Ref<GameObject>>& ShrinkedElements() const { return _shrinkedElements; }
  const std::vector<MultiplierField>& MultiplierFields() const { return _multiplierFields; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { ResolveLinks(); }
  void OnDisable() override;

 private:
  // The panel is filled before PanelView::Open activates it, so before Awake.
  void ResolveLinks();
  void InitializePanel();
  void UpdatePanel();
  void UpdateEmoji();
  void ExpandShrinkElements();
  void TogglePlayerInteraction(bool canPlayerInteract);
  void ToggleGaugeMovement(bool isEnabled);
  void OnGaugeMoved();
  void EndPanel(bool payBaseAmount);
  void OnPopupExit();
  void PlayMovingCoinAnimation(int amount);
  void Shrink(Transform& element);
  void GrowRejectButtonLater();
  void SetActive(const Ref<GameObject>& object, bool active);
  void KillTweens();

  ZelLog _log{"GameOverPanel", DebugLevels::Debug};
  Json _paths;
  bool _adsAvailable = false;
  bool _isLeaderboardActive = true;
  std::string _victoryEmoji, _defeatEmoji;

  std::vector<MultiplierField> _multiplierFields;
  Ref<RectTransform> _topArea;
  Ref<RectTransform> _currencyElement;
  Ref<RectTransform> _emojiArea;
  Ref<Text> _levelCompleteMessage;
  Ref<GameObject> _emojiBackground;
  Ref<Image> _emojiImage;
  Ref<MovingCoinAnimator> _movingCoin;
  Ref<Button> _rejectButton;
  Ref<Text> _multipliedAmountText;
  AdGroup _uiGroupWithAd;
  NonAdGroup _uiGroupWithNoAd;
  Ref<makiru::LeaderboardTableElement> _leaderboardTableElement;

  std::vector<Ref<GameObject>> _shrinkedElements;
  std::shared_ptr<GameOverPanelParams> _params;
  Ref<Text> _earnedAmountText;
  Ref<Button> _claimButton;
  Tween _emojiBackgroundTweener;
  Tween _topAreaTween;
  Tween _earnedCountTween;
  int _earnedCount = 0;
  bool _isFirstOpen = true;
  int _resultEarnedAmount = 0;
  bool _linked = false;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
