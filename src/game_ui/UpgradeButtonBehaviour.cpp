/*
 * Runs one upgrade button from its definition through its purchases. Init must succeed before a
 * frame or a press has any effect: it ties the button to a saved level, and UpdateButtonUI turns
 * that level into a price and texts. LateUpdate then passes Purchasable's answer to EnableButton
 * each frame, and a press goes through TryBuyNext back to UpdateButtonUI. Reaching the maximum
 * sets _disableUpdate, which ends the per-frame refresh.
 */
#include "game_ui/UpgradeButtonBehaviour.h"

#include <array>

#include "game/EconomyController.h"
#include "game/GameConfig.h"
#include "game/GameFlowServices.h"
#include "game_ui/GraphicAlpha.h"
#include "game_ui/SceneFields.h"
#include "numbers/KiloFormatter.h"
#include "numbers/NumberExceptions.h"
#include "numbers/StringExtensions.h"
#include "platform/Console.h"
#include "platform/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace makiru {
namespace {

constexpr float PulseScale = 1.2f;
constexpr float PulseDuration = 0.3f;
// An even count of yoyo loops ends on the starting scale: 1 to 1.2 and back, three times.
constexpr int PulseLoops = 6;
constexpr float DimmedAlpha = 128.0f / 255.0f;

void Show(Graphic* graphic, bool shown) {
  if (graphic) graphic->SetEnabled(shown);
}

}  // namespace

void UpgradeButtonBehaviour::Configure(const Json& fields) {
  _fields = fields;
}

void UpgradeButtonBehaviour::Awake() {
  ResolveFields();
}

void UpgradeButtonBehaviour::ResolveFields() {
  // Awake and Init both come here, in either order. Without the guard the click listener would be
  // added twice and one press could buy two levels.
  if (_fieldsResolved) return;
  _fieldsResolved = true;
  const auto path = [this](const char* field) { return _fields.value(field, std::string()); };
  _titleText = ComponentAt<Text>(*this, path("titleText"), "titleText");
  _icon = ComponentAt<Image>(*this, path("icon"), "icon");
  _titleBG = ComponentAt<Image>(*this, path("titleBG"), "titleBG");
  _buttonBG = ComponentAt<Image>(*this, path("buttonBG"), "buttonBG");
  _levelText = ComponentAt<Text>(*this, path("levelText"), "levelText");
  _costText = ComponentAt<Text>(*this, path("costText"), "costText");
  _costIcon = ComponentAt<Image>(*this, path("costIcon"), "costIcon");
  _maxText = ComponentAt<Text>(*this, path("maxText"), "maxText");
  _button = ComponentAt<Button>(*this, path("button"), "button");
  if (_button)
    _subscriptions += _button->OnClick().AddListener(
        EventHandler<>::Bind<&UpgradeButtonBehaviour::OnUpgradeClick>(this));
}

// Both lookups that can fail come before _data is stored. After a failed first call _dataProperty
// is still empty, which keeps LateUpdate and OnUpgradeClick idle.
bool UpgradeButtonBehaviour::Init(Upgrade data) {
  ResolveFields();
  try {
    _type = StringExtensions::ToEnum<Upgrades>(data.Title);
  } catch (const ArgumentException&) {
    Console::Error("UpgradeButtonBehaviour: the upgrade definition titled \"" + data.Title +
                   "\" names no upgrade (Speed, Count or Income)");
    return false;
  }
  const std::string propertyName = "Current" + data.Title + "Level";
  _dataProperty = PlayerData::GetIntProperty(propertyName);
  if (!_dataProperty) {
    Console::Error("UpgradeButtonBehaviour: the upgrade definition titled \"" + data.Title +
                   "\" has no saved level: PlayerData has no property " + propertyName);
    return false;
  }

  const int max = EconomyController::GetMaxLevel(_type);
  // -1 leaves the definition's own maximum in force.
  if (max != -1) data.MaximumLevel = max;
  _data = std::move(data);

  if (_titleText) _titleText->SetText(_data.Title);
  if (_icon) _icon->SetSprite(_data.Icon);
  _currentLevel = _dataProperty->get();
  UpdateButtonUI(false);
  return true;
}

// With a maximum of 5, level 4 gets a fresh price here and level 5 switches to the max look at
// once. _cost is not updated at the maximum, so TryBuyNext needs its own level check.
void UpgradeButtonBehaviour::UpdateButtonUI(bool increaseCost) {
  if (_currentLevel < _data.MaximumLevel) {
    if (_levelText) _levelText->SetText("lv" + std::to_string(_currentLevel));
    _cost = EconomyController::CalculateUpgradeCost(_type, _currentLevel, increaseCost);
    if (_costText) _costText->SetText(KiloFormatter::KiloFormat(_cost));
  } else {
    EnableButton(false, true);
    if (_levelText) _levelText->SetText("lv" + std::to_string(_data.MaximumLevel));
  }
}

void UpgradeButtonBehaviour::LateUpdate() {
  if (_disableUpdate || !_dataProperty) return;
  EnableButton(Purchasable(), false);
}

bool UpgradeButtonBehaviour::Purchasable() const {
  if (!GameConfig::UpgradesAvailable || static_cast<double>(PlayerData::Money()) < _cost)
    return false;
  // With a price of 100, money at 150 and the bar still counting at 90, the answer stays false
  // until the bar reads 100.
  const CurrencyElement* bar = _coinBar.Get();
  return !bar || bar->ShownAmount() >= _cost;
}

void UpgradeButtonBehaviour::EnableButton(bool bl, bool isMax) {
  // Read before SetInteractable below, because the pulse belongs to the change from off to on and
  // this runs every frame. A missing button counts as already interactable, so it never pulses.
  const bool wasInteractable = !_button || _button->Interactable();
  if (!wasInteractable && bl) {
    if (_icon) {
      Transform& icon = _icon->GetTransform();
      // A leftover tween would compete for the scale, and a pulse begun at 1.1 would return to 1.1
      // instead of 1.
      Tweens::Kill(&icon);
      icon.SetLocalScale(Vector3::One());
      Tweens::Scale(icon, PulseScale, PulseDuration)
          .SetEase(Ease::Flash)
          .SetLoops(PulseLoops, LoopType::Yoyo)
          .SetLink(*this)
          .OnComplete([this] { _iconAnimating = false; });
      _iconAnimating = true;
    }
  } else if (!bl && _iconAnimating) {
    StopIconPulse();
  }

  if (_button) _button->SetInteractable(bl);
  Show(_maxText.Get(), isMax);
  Show(_costText.Get(), !isMax);
  Show(_costIcon.Get(), !isMax);
  Show(_levelText.Get(), !isMax);
  Show(_titleBG.Get(), !isMax);
  _disableUpdate = isMax;

  const float alpha = bl ? 1.0f : DimmedAlpha;
  const std::array<Graphic*, 7> dimmed{_icon.Get(),     _titleText.Get(), _titleBG.Get(),
                                       _costText.Get(), _costIcon.Get(),  _maxText.Get(),
                                       _levelText.Get()};
  for (Graphic* graphic : dimmed) SetGraphicAlpha(graphic, alpha);
}

void UpgradeButtonBehaviour::StopIconPulse() {
  _iconAnimating = false;
  if (!_icon) return;
  Transform& icon = _icon->GetTransform();
  Tweens::Kill(&icon);
  icon.SetLocalScale(Vector3::One());
}

void UpgradeButtonBehaviour::OnUpgradeClick() {
  if (!GameConfig::UpgradesAvailable || !_dataProperty) return;
  if (!TryBuyNext()) return;
  if (_type == Upgrades::Count) {
    GameFlowServices::Reports().StopProgress(1);
    GameFlowServices::Reports().StartProgress();
  }
  UpdateButtonUI(true);
}

// Money of 250 and a price of 100 leave 150, and the level rises by one in both the cached copy
// and the saved property, which must stay equal. _cost remains the old price until UpdateButtonUI
// runs.
bool UpgradeButtonBehaviour::TryBuyNext() {
  const double money = PlayerData::Money();
  if (money < _cost || _currentLevel >= _data.MaximumLevel) return false;
  PlayerData::SetMoney(static_cast<float>(money - _cost));
  _currentLevel += 1;
  _dataProperty->set(_currentLevel);
  return true;
}

void UpgradeButtonBehaviour::OnDisable() {
  // The pulse would otherwise be left frozen part-way through, its icon enlarged.
  if (_iconAnimating) StopIconPulse();
}

void UpgradeButtonBehaviour::OnDestroy() {
  if (_button) _subscriptions.Clear();
}

}  // namespace makiru
