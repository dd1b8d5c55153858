#pragma once
// The window's audio: SDL2_mixer on the default audio device, with the effects loaded from
// resources/Sounds/<name>.wav and mixed on SDL's audio thread.
//
//   SdlAudioOutput audio(resourceRoot);   // attached to SoundEffects while it lives
//
// A machine without an audio device (or a missing effect file) costs one log line and the game
// plays silently. The master volume (AudioListener) sets each effect's volume when it starts
// and, through VolumeChanged, the volume of every channel still playing. Headless runs never
// make one, so they open no audio device. Main thread only.

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/audio/SoundEffects.h"

namespace makiru {

class SdlAudioOutput final : public AudioOutput {
 public:
  explicit SdlAudioOutput(const std::filesystem::path& resourceRoot);
  ~SdlAudioOutput() override;

  // False when no device could be opened: plays are then silent.
  bool IsOpen() const { return _open; }
  void Play(const std::string& name, float volume) override;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  void OnVolumeChanged(float volume);

  bool _open = false;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> _chunks;
  ScopedConnection _volume;
};

}  // namespace makiru
