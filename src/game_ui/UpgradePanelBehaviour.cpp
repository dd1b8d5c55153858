/*
 * Builds the row of upgrade buttons and decides when it is visible. Awake finds the content object
 * and the optional coin bar; Start subscribes, then builds the first row through SetupPanel, which
 * later rebuilds also use. Visibility is switched on the content object, not on the panel, so the
 * panel keeps hearing mode changes while the row is hidden.
 */
#include "game_ui/UpgradePanelBehaviour.h"

#include "game/CutterController.h"
#include "game/LevelBehaviour.h"
#include "game/LevelController.h"
#include "game_ui/UpgradeDefinitions.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

constexpr int DelayedRebuilds = 4;

}  // namespace

void UpgradePanelBehaviour::Configure(const Json& fields) {
  _buttonTemplate = fields.value("buttonTemplate", _buttonTemplate);
  _contentPath = fields.value("content", _contentPath);
  _spacing = fields.value("spacing", _spacing);
  _coinBarPath = fields.value("coinBar", _coinBarPath);
}

void UpgradePanelBehaviour::Awake() {
  // An empty path is an error even if Find returns something for it. _content then stays empty and
  // SetupPanel builds nothing.
  if (Transform* content = GetTransform().Find(_contentPath); content && !_contentPath.empty())
    _content = &content->GetGameObject();
  else
    Console::Error(GetGameObject().Name() + ": the field \"content\" names \"" + _contentPath +
                   "\", which is no child of the upgrade panel");
  if (_coinBarPath.empty()) return;
  const Transform* parent = GetTransform().Parent();
  const Transform* bar = parent ? parent->Find(_coinBarPath) : nullptr;
  _coinBar = bar ? bar->GetGameObject().GetComponent<CurrencyElement>() : nullptr;
  if (!_coinBar)
    Console::Error(GetGameObject().Name() + ": the field \"coinBar\" names \"" + _coinBarPath +
                   "\", which is no coin bar beside the upgrade panel");
}

void UpgradePanelBehaviour::OnEnable() {
  _modeSubscription = LevelController::ModeChanged.Add(
      EventHandler<GameMode>::Bind<&UpgradePanelBehaviour::OnGameModeChanged>(this));
}

void UpgradePanelBehaviour::OnDisable() {
  _modeSubscription.Disconnect();
}

void UpgradePanelBehaviour::Start() {
  _buttons.clear();
  _subscriptions +=
      PlayerData::UpgradesReset.Add(EventHandler<>::Bind<&UpgradePanelBehaviour::ResetPanel>(this));
  _subscriptions += LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&UpgradePanelBehaviour::OnCompleted>(this));
  _subscriptions += CutterController::CutterInitialized.Add(
      EventHandler<>::Bind<&UpgradePanelBehaviour::SetupPanel>(this));
  SetupPanel();
  // Shown without asking for the current mode; later mode changes decide.
  if (_content) _content->SetActive(true);
}

void UpgradePanelBehaviour::OnDestroy() {
  // The delayed calls capture this, so none may remain once the panel goes.
  for (Tween& rebuild : _pendingRebuilds) rebuild.Kill();
  _pendingRebuilds.clear();
  _subscriptions.Clear();
}

// Replaces the whole row. The old buttons go first, so a missing template leaves the row empty
// rather than stale.
void UpgradePanelBehaviour::SetupPanel() {
  Engine& engine = GetEngine();
  for (const Ref<UpgradeButtonBehaviour>& button : _buttons)
    if (button) engine.Destroy(button->GetGameObject());
  _buttons.clear();
  if (!_content) return;

  const Prefab* buttonTemplate = engine.GetResources().LoadPrefab(_buttonTemplate);
  if (!buttonTemplate) {
    Console::Error(GetGameObject().Name() + ": no upgrade button template at \"" + _buttonTemplate +
                   "\"");
    return;
  }
  for (Upgrade& upgrade : LoadUpgradeDefinitions(engine.GetResources())) {
    GameObject* object = engine.Instantiate(*buttonTemplate, &_content->GetTransform());
    if (!object) continue;  // Instantiate has reported why
    auto* button = object->GetComponent<UpgradeButtonBehaviour>();
    if (!button) {
      Console::Error(GetGameObject().Name() + ": the template \"" + _buttonTemplate +
                     "\" has no UpgradeButtonBehaviour on its root");
      engine.Destroy(*object);
      // The same template serves each definition, so the rest would fail alike; a failed Init
      // concerns one definition and only skips it.
      return;
    }
    // The title is read before upgrade is moved into Init.
    object->SetName(ButtonNamePrefix + upgrade.Title);
    button->FollowCoinBar(_coinBar);
    if (!button->Init(std::move(upgrade))) {
      engine.Destroy(*object);
      continue;
    }
    _buttons.emplace_back(button);
  }
  LayOutButtons();
}

void UpgradePanelBehaviour::LayOutButtons() {
  // Converted to float before subtracting, so an empty row gives -0.5 rather than an unsigned
  // wrap. At a spacing of 360, three buttons land at -360, 0 and 360, two at -180 and 180.
  const float middle = (static_cast<float>(_buttons.size()) - 1) / 2;
  for (std::size_t i = 0; i < _buttons.size(); ++i) {
    RectTransform& rect = RectTransform::Of(_buttons[i]->GetGameObject());
    rect.SetAnchoredPosition(
        {(static_cast<float>(i) - middle) * _spacing, rect.AnchoredPosition().y});
  }
}

void UpgradePanelBehaviour::ResetPanel() {
  SetupPanel();
  // A second reset cancels the rebuilds still waiting from the first, so they do not pile up. With
  // a fixed step of 0.02 the new ones come after 0.02, 0.04, 0.06 and 0.08 seconds.
  for (Tween& rebuild : _pendingRebuilds) rebuild.Kill();
  _pendingRebuilds.clear();
  const float step = GetEngine().Time().FixedDeltaTime();
  for (int i = 1; i <= DelayedRebuilds; ++i)
    _pendingRebuilds.push_back(
        Tweens::DelayedCall(step * static_cast<float>(i), [this] { SetupPanel(); }).SetLink(*this));
}

void UpgradePanelBehaviour::OnGameModeChanged(GameMode mode) {
  if (_content) _content->SetActive(mode == GameMode::Cutting);
}

// Hides the row for either outcome; the next change to cutting mode shows it again.
void UpgradePanelBehaviour::OnCompleted(bool /*isSuccess*/) {
  if (_content) _content->SetActive(false);
}

}  // namespace makiru
