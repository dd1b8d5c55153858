/*
 * Keeps three things in step: the switch on screen, the saved sound setting and the master volume.
 * Awake finds the switch and SetAudioButton subscribes to it; each opening then pushes the saved
 * setting into the switch, whose events come back through SetVolume.
 */
#include "service_ui/SettingsPopup.h"

#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/audio/AudioListener.h"

namespace makiru {

void SettingsPopup::Configure(const Json& fields) {
  PopupView::Configure(fields);
  _audioButtonPath = fields.value("audioButton", std::string());
}

void SettingsPopup::Awake() {
  PopupView::Awake();
  // Without a path the switch can still be handed over later through SetAudioButton.
  if (_audioButtonPath.empty()) return;
  const Transform* child = GetTransform().Find(_audioButtonPath);
  if (SliderButton* button = child ? child->GetGameObject().GetComponent<SliderButton>() : nullptr)
    SetAudioButton(*button);
  else
    Console::Error(GetGameObject().Name() + ": \"audioButton\" names \"" + _audioButtonPath +
                   "\", which is not a child with a SliderButton");
}

void SettingsPopup::SetAudioButton(SliderButton& button) {
  _audioButton = button;
  // Dropping the old subscriptions first keeps a replaced switch from still changing the volume.
  _switchEvents.Clear();
  _switchEvents += button.OnTurnedOn().AddListener([this] { SetVolume(true); });
  _switchEvents += button.OnTurnedOff().AddListener([this] { SetVolume(false); });
}

bool SettingsPopup::OpenPopup(std::shared_ptr<PopupParams> popupParams) {
  // Opening activates the popup, which sets up the switch the first time; in the same call, so
  // no frame shows the switch in another state than the saved one.
  const bool opened = PopupView::OpenPopup(std::move(popupParams));
  // Initialize raises the switch's events as a click does, so SetVolume runs here too: with the
  // sound saved as off, it writes false again and sets the volume to 0.
  if (SliderButton* button = _audioButton.Get()) button->Initialize(PlayerData::SoundEnabled());
  return opened;
}

void SettingsPopup::ToggleVolume() {
  SetVolume(!PlayerData::SoundEnabled());
}

void SettingsPopup::SetVolume(bool volume) {
  PlayerData::SetSoundEnabled(volume);
  AudioListener::SetVolume(volume ? 1.0f : 0.0f);
}

}  // namespace makiru
