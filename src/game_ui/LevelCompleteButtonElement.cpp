/*
 * Offers the paid level finish and carries out the purchase. The listeners added in OnEnable lead
 * to OnNextLevelUnlocked, which sets the price and raises _active; that flag then gates the
 * per-frame refresh, the mode switch and the click. OnClick lowers the flag again before it
 * charges and completes the level. Awake must have resolved the template paths before any of this
 * has something to show.
 */
#include "game_ui/LevelCompleteButtonElement.h"

#include <algorithm>

#include "game/CutterController.h"
#include "game/EconomyController.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game/Upgrades.h"
#include "game_ui/GraphicAlpha.h"
#include "game_ui/SceneFields.h"
#include "numbers/KiloFormatter.h"
#include "numbers/ScientificExtensions.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"

namespace makiru {
namespace {

constexpr float DimmedAlpha = 128.0f / 255.0f;

}  // namespace

// Only stores the template data; the paths are resolved in Awake.
void LevelCompleteButtonElement::Configure(const Json& fields) {
  _fields = fields;
}

void LevelCompleteButtonElement::Awake() {
  const std::string contentPath = _fields.value("content", std::string());
  // An empty path counts as an error here, unlike "button", where it means the object itself.
  if (Transform* content = GetTransform().Find(contentPath); content && !contentPath.empty())
    _content = &content->GetGameObject();
  else
    Console::Error(GetGameObject().Name() + ": the field \"content\" names \"" + contentPath +
                   "\", which is no child of the level-complete button");
  _button = ComponentAt<Button>(*this, _fields.value("button", std::string()), "button");
  _costText = ComponentAt<Text>(*this, _fields.value("costText", std::string()), "costText");
  for (const std::string& path : _fields.value("graphics", std::vector<std::string>()))
    if (Graphic* graphic = ComponentAt<Graphic>(*this, path, "graphics"))
      _graphics.emplace_back(graphic);
  // Connected once and kept until OnDestroy, so disabling the element does not drop the click
  // handler as it does the subscriptions.
  if (_button)
    _click = _button->OnClick().AddListener(
        EventHandler<>::Bind<&LevelCompleteButtonElement::OnClick>(this));
}

void LevelCompleteButtonElement::OnEnable() {
  _subscriptions += PlayerData::CountLevelUpgraded.Add(
      EventHandler<>::Bind<&LevelCompleteButtonElement::OnNextLevelUnlocked>(this));
  _subscriptions += CutterController::CutterInitialized.Add(
      EventHandler<>::Bind<&LevelCompleteButtonElement::OnNextLevelUnlocked>(this));
  _subscriptions += LevelController::ModeChanged.Add(
      EventHandler<GameMode>::Bind<&LevelCompleteButtonElement::OnModeChanged>(this));
  // Start runs only once, so after a later enable the offer waits for the next count upgrade or
  // cutter initialization.
  _active = false;
  if (_content) _content->SetActive(false);
}

void LevelCompleteButtonElement::OnDisable() {
  _subscriptions.Clear();
}

void LevelCompleteButtonElement::OnDestroy() {
  _click.Disconnect();
}

void LevelCompleteButtonElement::Start() {
  OnNextLevelUnlocked();
}

void LevelCompleteButtonElement::OnNextLevelUnlocked() {
  const int countLevel = PlayerData::CurrentCountLevel();
  // The match is exact, and a mismatch returns without touching an offer already made.
  if (countLevel != EconomyController::GetMaxLevel(Upgrades::Count)) return;
  // Count level 44 costs 6,500,000 and 45 costs 2,100,000,000, which still fits a 32-bit int (at
  // most 2,147,483,647).
  _cost = countLevel < LatePriceCountLevel ? Price : LatePrice;
  if (_costText) _costText->SetText(KiloFormatter::KiloFormat(_cost));
  if (_content) _content->SetActive(true);
  _active = true;
}

void LevelCompleteButtonElement::OnModeChanged(GameMode mode) {
  // Without an offer the mode must not show the content; after a purchase this also leaves its
  // visibility as it is.
  if (_active && _content) _content->SetActive(mode == GameMode::Cutting);
}

void LevelCompleteButtonElement::Update() {
  // Polled each frame because no money event is subscribed to here.
  if (_active) ToggleButton(Affordable());
}

bool LevelCompleteButtonElement::Affordable() const {
  // Both prices convert to float exactly: 6,500,000 is below 2^24, and 2,100,000,000 is a multiple
  // of 128, the float step at that size.
  return Extensions::Scientify(PlayerData::Money()) >=
         Extensions::Scientify(static_cast<float>(_cost));
}

void LevelCompleteButtonElement::ToggleButton(bool on) {
  if (_button) _button->SetInteractable(on);
  const float alpha = on ? 1.0f : DimmedAlpha;
  SetGraphicAlpha(_costText.Get(), alpha);
  for (const Ref<Graphic>& graphic : _graphics) SetGraphicAlpha(graphic.Get(), alpha);
}

void LevelCompleteButtonElement::OnClick() {
  // Checked again because the button's state dates from the last Update and the money may have
  // changed since.
  if (!_active || !Affordable()) return;
  InGameController* game = InGameController::Instance();
  LevelBehaviour* level = game ? game->CurrentLevel() : nullptr;
  // Tested before the charge, so a missing level costs the player nothing.
  if (!level) {
    Console::Error(GetGameObject().Name() + ": there is no current level to complete");
    return;
  }
  // Cleared first, so a second click returns at the guard above, and Update no longer overrides
  // the dimming that follows.
  _active = false;
  ToggleButton(false);
  // Money 0.5 below the price can still compare as equal; the difference of -0.5 is then stored as
  // 0.
  PlayerData::SetMoney(std::max(0.0f, PlayerData::Money() - static_cast<float>(_cost)));
  level->Complete(true, 0);
}

}  // namespace makiru
