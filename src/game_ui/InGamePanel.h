#pragma once
// The panel shown while a level is played. It carries the level caption, "LEVEL <n>" with the
// player level, written each time the panel opens (at every level start), not while it stays
// open.
//
// Template data: {"type": "InGamePanel", "levelText": "Top/LevelText"}, the path of the
// caption's Text below the panel's root.

#include <memory>
#include <string>

#include "navigation/PanelView.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace makiru {

class InGamePanel : public PanelView {
 public:
  using PanelView::Open;
  void Open(std::shared_ptr<PanelParams> panelParams) override;

  void InitializeElements();
  // The panel holds no subscriptions or elements of its own to set up or let go.
  void RegisterEvents() {}
  void UnregisterEvents() {}
  void DisposeElements() {}

  void Configure(const Json& fields) override;
  void SetLevelText(Text* text) { _levelText = text; }

 private:
  Text* LevelText();

  std::string _levelTextPath;
  Ref<Text> _levelText;
};

}  // namespace makiru
