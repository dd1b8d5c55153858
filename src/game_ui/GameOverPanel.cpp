/*
 * Runs the game-over panel from opening to payout. Open resolves links and does the one-time
 * setup, then refreshes the contents and drops the top area in; once that lands, the shrunken
 * elements grow and the buttons unlock. Elements registered through Shrink are grown at each
 * opening and set back to zero scale by OnClosed. `_resultEarnedAmount` ties the gauge to the
 * payment: the gauge rewrites it while moving, and EndPanel locks the panel and sends off the coin
 * animation with the amount it then holds.
 */
#include "game_ui/GameOverPanel.h"

#include "kit/CoroutineController.h"
#include "leaderboard/SceneLinks.h"
#include "numbers/KiloFormatter.h"
#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {

namespace {

constexpr float RejectButtonGrowDelay = 2.0f;
constexpr float RejectButtonGrowTime = 0.25f;
constexpr float GaugeSweepTime = 0.6f;
constexpr float EarnedCountDownTime = 1.0f;
constexpr float CompletedDelay = 1.0f;
constexpr float EmojiTurnTime = 5.0f;
constexpr Vector2 TablePositionWithAd{0, 165};
constexpr Vector2 TablePositionWithNoAd{0, 50};
constexpr Vector2 EmojiPositionWithAd{0, 150};
constexpr Vector2 EmojiPositionWithNoAd{0, 50};

}  // namespace

void GameOverPanel::Configure(const Json& fields) {
  // The whole object is kept, because the paths in it are not read until the first opening.
  _paths = fields;
  _adsAvailable = fields.value("adsAvailable", _adsAvailable);
  _isLeaderboardActive = fields.value("isLeaderboardActive", _isLeaderboardActive);
  _victoryEmoji = ReadPath(fields, "victoryEmoji", _victoryEmoji);
  _defeatEmoji = ReadPath(fields, "defeatEmoji", _defeatEmoji);
}

void GameOverPanel::ResolveLinks() {
  // A second pass would append the multiplier zones to the list again.
  if (_linked) return;
  _linked = true;
  auto path = [this](const char* member) { return ReadPath(_paths, member); };
  _topArea = FindLinked<RectTransform>(*this, path("topArea"), "_topArea");
  _currencyElement = FindLinked<RectTransform>(*this, path("currencyElement"), "_currencyElement");
  _levelCompleteMessage =
      FindLinked<Text>(*this, path("levelCompleteMessage"), "_levelCompleteMessage");
  _movingCoin = FindLinked<MovingCoinAnimator>(*this, path("movingCoin"), "_movingCoin");
  _rejectButton = FindLinked<Button>(*this, path("rejectButton"), "_rejectButton");
  _multipliedAmountText =
      FindLinked<Text>(*this, path("multipliedAmountText"), "_multipliedAmountText");
  // Either the table or the emoji parts are linked, never both. The other Refs stay empty, and
  // later code tests for that.
  if (_isLeaderboardActive) {
    _leaderboardTableElement = FindLinked<makiru::LeaderboardTableElement>(
        *this, path("leaderboardTableElement"), "_leaderboardTableElement");
  } else {
    _emojiArea = FindLinked<RectTransform>(*this, path("emojiArea"), "_emojiArea");
    _emojiBackground = FindLinkedObject(*this, path("emojiBackground"), "_emojiBackground");
    _emojiImage = FindLinked<Image>(*this, path("emojiImage"), "_emojiImage");
  }
  if (_adsAvailable) {
    // A missing group entry is replaced by an empty object, so Link can look up each key as usual.
    _uiGroupWithAd = AdGroup::Link(*this, _paths.value("uiGroupWithAd", Json::object()));
    if (_paths.contains("multiplierFields") && _paths["multiplierFields"].is_array()) {
      for (const Json& zone : _paths["multiplierFields"]) {
        MultiplierField field;
        field.Field = FindLinked<RectTransform>(*this, ReadPath(zone, "field"), "Field");
        field.FieldText = FindLinked<Text>(*this, ReadPath(zone, "fieldText"), "FieldText");
        // A zone without a value multiplies by 1 and so leaves the earned amount as it is.
        field.MultiplierValue = zone.value("multiplierValue", 1);
        _multiplierFields.push_back(std::move(field));
      }
    }
  } else {
    _uiGroupWithNoAd = NonAdGroup::Link(*this, _paths.value("uiGroupWithNoAd", Json::object()));
  }
}

void GameOverPanel::Open(std::shared_ptr<PanelParams> panelParams) {
  // Null or parameters of another kind give null here, and the panel then stays unopened because
  // the base Open is not reached.
  auto params = std::dynamic_pointer_cast<GameOverPanelParams>(panelParams);
  if (!params) {
    _log.Debug("Panel params required for opening the GameOverPanel.", "Open");
    return;
  }
  ResolveLinks();
  _params = params;
  // -1 means that no amount was given. A random multiple of ten replaces it, a draw of 137 giving
  // 1370, and is written back to the parameters so that text, gauge and payment use the same
  // number.
  if (_params->earnedCoin == -1) _params->earnedCoin = GetEngine().Random().Range(100, 200) * 10;
  // Once per panel: running it again would subscribe the buttons twice and enter each element in
  // `_shrinkedElements` a second time.
  if (_isFirstOpen) {
    InitializePanel();
    _isFirstOpen = false;
  }
  UpdatePanel();
  // `panelParams` is given away here; `_params` holds its own share of the object for the clicks
  // that come later.
  PanelView::Open(std::move(panelParams));
}

// Registers the element for the panel's lifetime, so call it once for each. The list holds Refs,
// and an element destroyed later is skipped by the loops over it.
void GameOverPanel::Shrink(Transform& element) {
  element.SetLocalScale(Vector3::Zero());
  _shrinkedElements.emplace_back(&element.GetGameObject());
}

void GameOverPanel::InitializePanel() {
  // Taken from the layout in use, so later code can handle one claim button without asking about
  // ads.
  _claimButton = _adsAvailable ? _uiGroupWithAd.ClaimButton : _uiGroupWithNoAd.ClaimButton;
  if (_claimButton) {
    if (_adsAvailable) {
      _subscriptions += _claimButton->OnClick().AddListener(
          EventHandler<>::Bind<&GameOverPanel::RequestRewardedVideo>(this));
    } else {
      _subscriptions += _claimButton->OnClick().AddListener(
          EventHandler<>::Bind<&GameOverPanel::OnClaimButtonClicked>(this));
    }
    Shrink(_claimButton->GetTransform());
  }

  if (_rejectButton) {
    _rejectButton->GetGameObject().SetActive(_adsAvailable);
    if (_adsAvailable) {
      _subscriptions += _rejectButton->OnClick().AddListener(
          EventHandler<>::Bind<&GameOverPanel::OnRejectButtonClicked>(this));
      // Scaled directly, not through Shrink, which would make it grow together with the rest. Its
      // growth comes later from GrowRejectButtonLater, and with a leaderboard that call waits for
      // the table's animation.
      _rejectButton->GetTransform().SetLocalScale(Vector3::Zero());
      if (!_isLeaderboardActive) GrowRejectButtonLater();
    }
  }

  if (_adsAvailable) {
    if (_uiGroupWithAd.MultiplierArea) Shrink(_uiGroupWithAd.MultiplierArea->GetTransform());
    if (_uiGroupWithAd.EarnedAmountArea) Shrink(_uiGroupWithAd.EarnedAmountArea->GetTransform());
    SetActive(_uiGroupWithAd.GroupMainObject, true);
  } else {
    if (_uiGroupWithNoAd.EarnedAmountArea)
      Shrink(_uiGroupWithNoAd.EarnedAmountArea->GetTransform());
    SetActive(_uiGroupWithNoAd.GroupMainObject, true);
  }

  if (_currencyElement) Shrink(_currencyElement->GetTransform());
  // Like the claim button, this points into whichever layout is in use, so UpdatePanel and
  // EndPanel write to one text.
  _earnedAmountText =
      _adsAvailable ? _uiGroupWithAd.EarnedAmountText : _uiGroupWithNoAd.EarnedAmountText;

  if (_adsAvailable)
    for (const MultiplierField& field : _multiplierFields)
      if (field.FieldText) field.FieldText->SetText("x" + std::to_string(field.MultiplierValue));

  if (_levelCompleteMessage) Shrink(_levelCompleteMessage->GetTransform());

  if (_isLeaderboardActive) {
    if (_leaderboardTableElement) {
      RectTransform::Of(_leaderboardTableElement->GetGameObject())
          .SetAnchoredPosition(_adsAvailable ? TablePositionWithAd : TablePositionWithNoAd);
      _leaderboardTableElement->GetGameObject().SetActive(true);
      _leaderboardTableElement->Initialize();
    }
  } else if (_emojiArea) {
    _emojiArea->SetAnchoredPosition(_adsAvailable ? EmojiPositionWithAd : EmojiPositionWithNoAd);
    _emojiArea->GetGameObject().SetActive(true);
    Shrink(_emojiArea->GetTransform());
  }

  const Ref<RectTransform>& coinStart =
      _adsAvailable ? _uiGroupWithAd.InitialCoinTransform : _uiGroupWithNoAd.InitialCoinTransform;
  // The coin sets off from a marker in the active layout; if either is missing, the animator keeps
  // its own start.
  if (_movingCoin && coinStart) _movingCoin->SetInitialTransform(*coinStart);
}

void GameOverPanel::GrowRejectButtonLater() {
  if (!_rejectButton) return;
  // Full size is reached 2.25 s after the call: 2 s of delay, then 0.25 s of growth.
  Tweens::Scale(_rejectButton->GetTransform(), Vector3::One(), RejectButtonGrowTime)
      .SetDelay(RejectButtonGrowDelay);
}

void GameOverPanel::SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Sets the amount to be paid and its text together, so the player is paid what the text last
// showed.
void GameOverPanel::SetResultEarnedAmount(int value) {
  _resultEarnedAmount = value;
  if (_multipliedAmountText) _multipliedAmountText->SetText(KiloFormatter::KiloFormat(value));
}

void GameOverPanel::UpdatePanel() {
  // Locked until the entrance animations are over; ExpandShrinkElements unlocks.
  TogglePlayerInteraction(false);
  const int earned = _params->earnedCoin;
  if (_earnedAmountText) _earnedAmountText->SetText("+" + std::to_string(earned));
  SetResultEarnedAmount(earned);
  if (_levelCompleteMessage)
    _levelCompleteMessage->SetText(
        _params->isSuccess ? "LEVEL " + std::to_string(PlayerData::PlayerLevel()) + "\nCOMPLETED!"
                           : "TRY\nAGAIN");
  // The lock above has also stopped the gauge. It is started again here, so it sweeps during the
  // entrance while the buttons stay locked.
  if (_adsAvailable) ToggleGaugeMovement(true);
  if (_isLeaderboardActive) {
    if (_leaderboardTableElement) _leaderboardTableElement->UpdateLeaderboard();
  } else {
    UpdateEmoji();
  }
  if (_uiGroupWithAd.MultiplierArea) _uiGroupWithAd.MultiplierArea->GetGameObject().SetActive(true);
  if (_claimButton) _claimButton->GetGameObject().SetActive(true);
  if (_rejectButton) _rejectButton->GetGameObject().SetActive(true);

  if (!_topArea) return;
  // A drop left from an earlier opening would go on writing the same position.
  _topAreaTween.Kill();
  // Only y is animated towards 0; x is read back at every step and so keeps its value. The drop
  // starts from wherever the area is, which after an earlier closing is TopAreaHiddenY.
  _topAreaTween = Tweens::To<float>([area = _topArea] { return area->AnchoredPosition().y; },
                                    [area = _topArea](float y) {
                                      area->SetAnchoredPosition({area->AnchoredPosition().x, y});
                                    },
                                    0.0f, TopPanelDropTime)
                      .SetEase(Ease::InExpo)
                      .SetTarget(&_topArea->GetTransform())
                      .SetLink(*this)
                      .OnComplete([this] {
                        // The elements wait for the area to land and, with a leaderboard, for the
                        // table's animation as well.
                        if (!_isLeaderboardActive || !_leaderboardTableElement) {
                          ExpandShrinkElements();
                          return;
                        }
                        _leaderboardTableElement->PlayUpdateAnimation([this] {
                          GrowRejectButtonLater();
                          ExpandShrinkElements();
                        });
                      });
}

void GameOverPanel::UpdateEmoji() {
  const bool success = _params->isSuccess;
  SetActive(_emojiBackground, success);
  if (_emojiImage) _emojiImage->SetSprite(success ? _victoryEmoji : _defeatEmoji);
  // After a defeat the background is inactive, so there is nothing to turn.
  if (!success || !_emojiBackground) return;
  _emojiBackgroundTweener.Kill();
  Transform& background = _emojiBackground->GetTransform();
  // Made upright first, because the turn is added to the rotation it starts from.
  background.SetLocalRotation(Quaternion::Identity());
  // LocalAxisAdd makes 360 a full turn, where as a target angle it would equal 0. The loop is
  // endless, one turn in 5 s, until KillTweens ends it.
  _emojiBackgroundTweener =
      Tweens::LocalRotate(background, {0, 0, 360}, EmojiTurnTime, RotateMode::LocalAxisAdd)
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Restart);
}

void GameOverPanel::ExpandShrinkElements() {
  for (const Ref<GameObject>& element : _shrinkedElements) {
    if (!element) continue;
    // Each element that finishes growing unlocks the panel; the repeats set the same state and
    // restart the gauge. Nothing else here unlocks it, so at least one registered element has to
    // exist.
    Tweens::Scale(element->GetTransform(), Vector3::One(), ShrinkElementsExpansionTime)
        .SetEase(Ease::OutExpo)
        .SetLink(*this)
        .OnComplete([this] { TogglePlayerInteraction(true); });
  }
}

void GameOverPanel::TogglePlayerInteraction(bool canPlayerInteract) {
  if (_adsAvailable) ToggleGaugeMovement(canPlayerInteract);
  if (_claimButton) _claimButton->SetInteractable(canPlayerInteract);
  if (_rejectButton) _rejectButton->SetInteractable(canPlayerInteract);
}

void GameOverPanel::ToggleGaugeMovement(bool isEnabled) {
  const Ref<RectTransform>& gauge = _uiGroupWithAd.MultiplierGauge;
  if (!gauge) return;
  // Done when enabling too, since a second call would otherwise leave two endless sweeps moving
  // one gauge. When disabling, the gauge stops where it stands and the amount stays at its last
  // value.
  Tweens::Kill(&gauge->GetTransform());
  if (!isEnabled) return;
  if (!_uiGroupWithAd.MultiplierGaugeStartPos || !_uiGroupWithAd.MultiplierGaugeEndPos) return;
  // Set before the tween is made, because the sweep runs from the position it finds. With Yoyo it
  // goes there and back in 1.2 s.
  gauge->SetAnchoredPosition(_uiGroupWithAd.MultiplierGaugeStartPos->AnchoredPosition());
  Tweens::To<Vector2>([gauge] { return gauge->AnchoredPosition(); },
                      [gauge](Vector2 position) { gauge->SetAnchoredPosition(position); },
                      _uiGroupWithAd.MultiplierGaugeEndPos->AnchoredPosition(), GaugeSweepTime)
      .SetEase(Ease::Linear)
      .SetSnapping(true)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(&gauge->GetTransform())
      .SetLink(*this)
      .OnUpdate([this] { OnGaugeMoved(); });
}

void GameOverPanel::OnGaugeMoved() {
  const Ref<RectTransform>& gauge = _uiGroupWithAd.MultiplierGauge;
  if (!gauge || !_params) return;
  // The zone is chosen by the gauge's x from Position(), not by its anchored position. Over a zone
  // of value 3, an earned 1500 becomes 4500; a negative index means no zone, and the last amount
  // stays.
  const int index = MultiplierFieldIndexAt(_multiplierFields, gauge->GetTransform().Position().x);
  if (index < 0) return;
  SetResultEarnedAmount(_multiplierFields[static_cast<std::size_t>(index)].MultiplierValue *
                        _params->earnedCoin);
}

void GameOverPanel::OnClaimButtonClicked() {
  // Bound when there are no ads, hence no gauge: the amount is still the earned coins set by
  // UpdatePanel.
  EndPanel(false);
}

void GameOverPanel::OnRejectButtonClicked() {
  // Gives up the multiplier and pays the plain earned coins.
  EndPanel(true);
}

void GameOverPanel::RequestRewardedVideo() {}

void GameOverPanel::OnAdResulted(bool /*isRewardedWatched*/) {}

void GameOverPanel::EndPanel(bool payBaseAmount) {
  if (!_params) return;
  // Comes first, so the gauge cannot change the amount any more and a second click cannot pay
  // again.
  TogglePlayerInteraction(false);
  // The base amount, whatever the gauge showed when it froze.
  if (payBaseAmount) SetResultEarnedAmount(_params->earnedCoin);
  _earnedCountTween.Kill();
  if (_earnedAmountText) {
    // The countdown runs on a copy, because `_resultEarnedAmount` is still needed for the payment
    // below.
    _earnedCount = _resultEarnedAmount;
    _earnedCountTween =
        Tweens::To<int>([this] { return _earnedCount; },
                        [this](int value) { _earnedCount = value; }, 0, EarnedCountDownTime)
            .SetEase(Ease::OutCubic)
            .SetUpdate(true)
            .SetTarget(_earnedAmountText.Get())
            .OnUpdate([this] {
              if (_earnedAmountText)
                _earnedAmountText->SetText(KiloFormatter::KiloFormat(_earnedCount));
            });
  }
  // Does not wait for the countdown; the coin sets off while the text is still running to 0.
  OnPopupExit();
}

void GameOverPanel::OnPopupExit() {
  if (_uiGroupWithAd.MultiplierArea)
    _uiGroupWithAd.MultiplierArea->GetGameObject().SetActive(false);
  if (_claimButton) _claimButton->GetGameObject().SetActive(false);
  if (_rejectButton) _rejectButton->GetGameObject().SetActive(false);
  PlayMovingCoinAnimation(_resultEarnedAmount);
}

void GameOverPanel::PlayMovingCoinAnimation(int amount) {
  if (!_movingCoin) return;
  // The completion belongs to this opening: it holds the opening's parameters, not the panel.
  std::shared_ptr<GameOverPanelParams> params = _params;
  // The first callback pays `amount`, captured by value so that a later opening cannot alter it.
  // The second waits 1 s before it runs onCompleted.
  _movingCoin->Move(
      [amount] { PlayerData::SetMoney(PlayerData::Money() + static_cast<float>(amount)); },
      [params] {
        // This wait is not among the tweens that KillTweens stops, so disabling the panel does not
        // cancel the completion that way.
        CoroutineController::DoAfterGivenTime(
            CompletedDelay,
            [params] {
              if (params->onCompleted) params->onCompleted();
            },
            std::nullopt, false, false);
      });
}

void GameOverPanel::Close() {
  PanelView::Close();
}

void GameOverPanel::OnClosed() {
  PanelView::OnClosed();
  if (_isLeaderboardActive && _leaderboardTableElement) _leaderboardTableElement->Reset();
  // InitializePanel does not run again, so the zero scales and the hidden top area that the next
  // opening starts from are restored here.
  for (const Ref<GameObject>& element : _shrinkedElements)
    if (element) element->GetTransform().SetLocalScale(Vector3::Zero());
  if (_topArea) _topArea->SetAnchoredPosition({0, TopAreaHiddenY});
}

// Stops the tweens where they are without completing them, so no completion callback unlocks a
// hidden panel. The gauge is found through its transform, the target given in ToggleGaugeMovement,
// and the reject button is named separately because it is not in `_shrinkedElements`.
void GameOverPanel::KillTweens() {
  _topAreaTween.Kill();
  _earnedCountTween.Kill();
  _emojiBackgroundTweener.Kill();
  if (_uiGroupWithAd.MultiplierGauge) Tweens::Kill(&_uiGroupWithAd.MultiplierGauge->GetTransform());
  if (_rejectButton) Tweens::Kill(&_rejectButton->GetTransform());
  for (const Ref<GameObject>& element : _shrinkedElements)
    if (element) Tweens::Kill(&element->GetTransform());
}

void GameOverPanel::OnDisable() {
  // The gauge and emoji loops have no end of their own and would otherwise run on behind the
  // inactive panel.
  KillTweens();
}

}  // namespace makiru
