/*
 * Holds one clamped master volume and announces its changes.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace makiru {

float AudioListener::_volume = 1;
Event<float> AudioListener::VolumeChanged;
const ClassWideReset AudioListener::_reset([] {
  _volume = 1;
  VolumeChanged.Clear();
});

void AudioListener::SetVolume(float volume) {
  const float clamped = std::clamp(volume, 0.0f, 1.0f);
  // Compared after clamping, so 1.5 at full volume raises nothing.
  if (clamped == _volume) return;
  // Stored before raising, so listeners calling Volume() read the new value.
  _volume = clamped;
  VolumeChanged.Raise(clamped);
}

}  // namespace makiru
