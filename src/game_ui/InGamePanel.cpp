/*
 * Writes the player's level into the caption just before the base class opens the panel, finding
 * the Text through the configured path when it is first needed.
 */
#include "game_ui/InGamePanel.h"

#include "game_ui/ChildComponent.h"
#include "persistence/PlayerData.h"
#include "platform/Json.h"
#include "platform/ui/Text.h"

namespace makiru {

void InGamePanel::Configure(const Json& fields) {
  _levelTextPath = fields.value("levelText", std::string());
}

Text* InGamePanel::LevelText() {
  // A Text given through SetLevelText wins over the path.
  if (!_levelText && !_levelTextPath.empty())
    _levelText = FindChildComponent<Text>(*this, _levelTextPath, "levelText");
  return _levelText.Get();
}

void InGamePanel::Open(std::shared_ptr<PanelParams> panelParams) {
  InitializeElements();
  PanelView::Open(std::move(panelParams));
}

void InGamePanel::InitializeElements() {
  if (Text* text = LevelText()) text->SetText("LEVEL " + std::to_string(PlayerData::PlayerLevel()));
}

}  // namespace makiru
