#include "platform/audio/SoundEffects.h"

#include "platform/audio/AudioListener.h"

namespace makiru {

AudioOutput* SoundEffects::_output = nullptr;
std::map<std::string, long long> SoundEffects::_counts;
// Room for one play beyond the limit, which the next line of Play drops, so playing never
// allocates.
RingQueue<PlayedEffect> SoundEffects::_recent(RecentLimit + 1);
const ClassWideReset SoundEffects::_reset([] {
  _counts.clear();
  _recent.clear();
});

void SoundEffects::Play(const std::string& name) {
  const float volume = AudioListener::Volume();
  ++_counts[name];
  _recent.push_back({name, volume});
  if (_recent.size() > RecentLimit) _recent.pop_front();
  if (_output && volume > 0) _output->Play(name, volume);
}

long long SoundEffects::PlayCount(const std::string& name) {
  const auto it = _counts.find(name);
  return it == _counts.end() ? 0 : it->second;
}

AudioOutput::AudioOutput() : _previous(SoundEffects::_output) {
  SoundEffects::_output = this;
}

AudioOutput::~AudioOutput() {
  if (SoundEffects::_output == this) SoundEffects::_output = _previous;
}

}  // namespace makiru
