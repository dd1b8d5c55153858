#pragma once
// Short sound effects by name ("Cut", "Coin"), played through whatever audio output is
// attached, at the listener's master volume, and counted either way.
//
//   SoundEffects::Play("Cut");
//   SoundEffects::PlayCount("Cut");          // how often it was asked for since the engine began
//   SoundEffects::RecentPlays().back();      // {"Cut", 1.0}: the name and the master volume
//
// Without an output (headless runs, tests, a machine without an audio device) nothing is heard
// but every play is still counted and logged, so what the game asks to hear can be checked.
// An output attaches itself for its lifetime (see AudioOutput). The effects themselves are
// data: resources/Sounds/<name>.wav.
//
// Class-wide; counts and log are cleared when an engine ends. Main thread only.

#include <cstddef>
#include <map>
#include <string>

#include "platform/ClassWideReset.h"
#include "platform/RingQueue.h"

namespace makiru {

class AudioOutput;

struct PlayedEffect {
  std::string name;
  float volume;  // the master volume when it was played
};

class SoundEffects {
 public:
  SoundEffects() = delete;

  // The names of the effects the game uses, which outputs load at start.
  static constexpr const char* Cut = "Cut";
  static constexpr const char* Coin = "Coin";
  static constexpr const char* Confetti = "Confetti";
  static constexpr const char* Button = "Button";
  static constexpr const char* All[] = {Cut, Coin, Confetti, Button};

  static void Play(const std::string& name);

  static long long PlayCount(const std::string& name);
  // The last plays, oldest first; at most RecentLimit of them.
  static const RingQueue<PlayedEffect>& RecentPlays() { return _recent; }
  static constexpr std::size_t RecentLimit = 64;

 private:
  friend class AudioOutput;
  static AudioOutput* _output;
  static std::map<std::string, long long> _counts;
  static RingQueue<PlayedEffect> _recent;
  static const ClassWideReset _reset;
};

// Where effects are heard. A derived output attaches itself on construction and detaches on
// destruction (the last one made is the one in use).
class AudioOutput {
 public:
  AudioOutput();
  virtual ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // `volume` is the master volume, already above 0.
  virtual void Play(const std::string& name, float volume) = 0;

 private:
  AudioOutput* _previous;
};

}  // namespace makiru
