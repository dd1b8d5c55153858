/*
 * Sets the master volume to 1 or 0 from the saved flag, which it only reads.
 */
#include "service_ui/SoundSettings.h"

#include "persistence/PlayerData.h"
#include "platform/audio/AudioListener.h"

namespace makiru {

void SoundSettings::Apply() {
  AudioListener::SetVolume(PlayerData::SoundEnabled() ? 1.0f : 0.0f);
}

}  // namespace makiru
