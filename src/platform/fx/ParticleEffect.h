#pragma once
// A particle effect's state, for the game to drive and the renderer to draw: it plays, emits a
// burst of BurstCount particles of StartColor at the start of each cycle of Duration seconds,
// and particles live StartLifetime seconds. All on scaled time.
//
//   auto& confetti = object.AddComponent<ParticleEffect>();
//   confetti.SetDuration(1.5f);
//   confetti.Stop();
//   confetti.Clear();
//   confetti.Play();
//
// A looping effect emits a new burst every cycle until stopped. A non-looping one stops
// emitting after Duration and stops playing once its last particles have died. Stop() ends
// emission and playing at once and leaves live particles to die; Clear() removes them. With
// PlayOnAwake the effect plays whenever it becomes enabled; becoming disabled stops and clears.

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class ParticleEffect final : public Component {
 public:
  // Restarts from the first burst unless already playing.
  void Play();
  void Stop();
  void Clear();
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Playing, or particles still alive.
  bool IsAlive() const { return _playing || ParticleCount() > 0; }

  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds > 0 ? seconds : _duration; }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  bool PlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool play) { _playOnAwake = play; }
  int BurstCount() const { return _burstCount; }
  void SetBurstCount(int count) { _burstCount = count < 0 ? 0 : count; }
  float StartLifetime() const { return _startLifetime; }
  void SetStartLifetime(float seconds) { _startLifetime = seconds < 0 ? 0 : seconds; }
  makiru::Color StartColor() const { return _startColor; }
  void SetStartColor(makiru::Color color) { _startColor = color; }

  // Seconds into the current cycle.
  float Time() const { return static_cast<float>(_time); }
  // Particles alive now: the last burst, until its lifetime is over or it is cleared.
  int ParticleCount() const { return _burstAge < _startLifetime ? _burstCount : 0; }
  // Seconds since the live burst was emitted.
  float BurstAge() const { return static_cast<float>(_burstAge); }

  // Fields: "duration", "loop", "playOnAwake", "burstCount", "startLifetime",
  // "startColor" [r, g, b, a].
  void Configure(const Json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The age of a burst that never was: older than any lifetime.
  static constexpr double kNoBurst = 1e30;

  void Emit();

  float _duration = 5;
  bool _loop = false;
  bool _playOnAwake = true;
  int _burstCount = 30;
  float _startLifetime = 1;
  makiru::Color _startColor = makiru::Color::White();

  bool _playing = false;
  bool _emitting = false;
  double _time = 0;
  double _burstAge = kNoBurst;
};

}  // namespace makiru
