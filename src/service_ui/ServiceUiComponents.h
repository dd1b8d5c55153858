#pragma once
// Makes the service screens and the kit's controls known to template data by their type names:
// "ZelButton", "SliderButton", "OpenPopupButton", "SettingsPopup", "UpdateRequiredPopup",
// "LoadingOverlay", "NoInternetOverlay", "AdsNotReadyOverlay", "ConsentOverlay", and the sound
// components "SoundSettings" and "GameSoundEffects".

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterServiceUiComponents(ComponentRegistry& registry);

}  // namespace makiru
