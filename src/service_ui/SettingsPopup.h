#pragma once
// The settings popup: a switch for the game's sound, saved in the player data.
//
//   { "type": "SettingsPopup", "audioButton": "Panel/SoundRow/Switch",
//     "closeButton": "Panel/CloseButton" }
//   Nav::Popup()->Register("SettingsPopup");
//
// Each opening sets the switch, without animation, to the saved PlayerData::SoundEnabled; the
// switch's OnTurnedOn and OnTurnedOff then call SetVolume, which saves the setting and sets
// the master volume (1 on, 0 off). The popup listens to its switch from creation to
// destruction.

#include <memory>
#include <string>

#include "navigation/PopupView.h"
#include "platform/Ref.h"
#include "service_ui/SliderButton.h"

namespace makiru {

class SettingsPopup : public PopupView {
 public:
  bool OpenPopup(std::shared_ptr<PopupParams> popupParams) override;

  // Inverts the saved sound setting and sets the master volume to match.
  void ToggleVolume();
  void SetVolume(bool volume);

  SliderButton* AudioButton() const { return _audioButton.Get(); }
  void SetAudioButton(SliderButton& button);

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string _audioButtonPath;
  Ref<SliderButton> _audioButton;
  ScopedConnections _switchEvents;
};

}  // namespace makiru
