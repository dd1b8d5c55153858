#pragma once
// The master volume of everything the game plays: 0 is silent, 1 full.
//
//   AudioListener::SetVolume(PlayerData::SoundEnabled() ? 1 : 0);
//   _volume = AudioListener::VolumeChanged.Add([](float v) { mixer.SetVolume(v); });
//
// Effects that are already playing follow a change at once (the output listens to
// VolumeChanged). Class-wide; back to 1 with no listeners when an engine ends. Main thread only.

#include "platform/ClassWideReset.h"
#include "platform/Event.h"

namespace makiru {

class AudioListener {
 public:
  AudioListener() = delete;

  static float Volume() { return _volume; }
  // Clamped to 0..1; raises VolumeChanged when the value changes.
  static void SetVolume(float volume);

  static Event<float> VolumeChanged;

 private:
  static float _volume;
  static const ClassWideReset _reset;
};

}  // namespace makiru
