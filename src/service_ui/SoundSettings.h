#pragma once
// Applies the saved sound setting to the master volume on the first frame, once the player
// data has been loaded, so that a game saved with the sound off starts silent.
//
//   { "name": "Sound", "components": [ { "type": "SoundSettings" }, { "type": "GameSoundEffects" }
//   ] }

#include "platform/Component.h"

namespace makiru {

class SoundSettings : public Component {
 public:
  static void Apply();

 protected:
  void Start() override { Apply(); }
};

}  // namespace makiru
