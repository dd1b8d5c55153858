/*
 * Plays named sound effects through SDL_mixer, or does nothing when no device opens. The
 * constructor probes for a device, opens it, loads the effects into _chunks and only then
 * subscribes to master volume changes. _open records whether that succeeded; Play, OnVolumeChanged
 * and the destructor all test it.
 */
#include "platform/window/SdlAudioOutput.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/Console.h"
#include "platform/audio/AudioListener.h"

namespace makiru {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// At 44100 Hz, 1024 samples are about 23 ms of sound per mixing step.
constexpr int kChunkSamples = 1024;
constexpr int kMixChannels = 16;

// Whether the machine offers a sound server or a sound card. Without one, SDL's probing makes
// the sound libraries print their own complaints, so it is not attempted: one line says why.
bool HasAudioDevice() {
  namespace fs = std::filesystem;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ignored;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(runtime) / socket, ignored)) return true;
  // If the folder cannot be read, the error code leaves an empty range and the loop does not run.
  for (const auto& entry : fs::directory_iterator("/dev/snd", ignored))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

// Maps 0 to 1 onto the mixer's whole-number scale, whose top is 128: 0.5 becomes 64.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(const std::filesystem::path& resourceRoot) {
  if (!HasAudioDevice()) {
    Console::Warning(
        "Audio: no audio device (no sound server or sound card); the game plays silently");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSamples) != 0) {
    // The error text is read before the subsystem is shut down, while it still tells of the failed
    // call.
    Console::Warning(std::string("Audio: no audio device (") + SDL_GetError() +
                     "); the game plays silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  _open = true;
  Mix_AllocateChannels(kMixChannels);
  std::string missing;
  for (const char* name : SoundEffects::All) {
    const std::filesystem::path file = resourceRoot / "Sounds" / (std::string(name) + ".wav");
    // A file that fails to load gets no entry, so Play later finds nothing under its name and
    // returns.
    if (Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str()))
      _chunks[name].reset(chunk);
    else
      missing += (missing.empty() ? "" : ", ") + file.string();
  }
  if (!missing.empty()) Console::Warning("Audio: cannot load " + missing + "; those stay silent");
  _volume = AudioListener::VolumeChanged.Add(
      EventHandler<float>::Bind<&SdlAudioOutput::OnVolumeChanged>(this));
}

SdlAudioOutput::~SdlAudioOutput() {
  // The order matters: no volume change may arrive during teardown, playback stops before its
  // chunks are freed, and the chunks go before the mixer closes. Left to the member's own
  // destructor, they would be freed after it.
  _volume.Disconnect();
  if (!_open) return;
  Mix_HaltChannel(-1);
  _chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Play(const std::string& name, float volume) {
  const auto it = _chunks.find(name);
  if (!_open || it == _chunks.end()) return;
  // With every channel busy the effect is dropped: a burst of cuts need not be heard whole.
  const int channel = Mix_PlayChannel(-1, it->second.get(), 0);
  // The channel is known only once playback has started, so its volume is set afterwards.
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioOutput::OnVolumeChanged(float volume) {
  // Channel -1 addresses every channel at once.
  if (_open) Mix_Volume(-1, MixVolume(volume));
}

}  // namespace makiru
