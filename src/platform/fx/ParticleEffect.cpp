/*
 * Models the effect as two clocks, the time in the cycle and the age of the latest burst, from
 * which the particle count follows. A new burst replaces the previous one.
 */
#include "platform/fx/ParticleEffect.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/ui/JsonFields.h"

namespace makiru {

void ParticleEffect::Play() {
  if (_playing) return;
  _playing = true;
  _emitting = true;
  _time = 0;
  Emit();
}

void ParticleEffect::Stop() {
  _playing = false;
  _emitting = false;
}

void ParticleEffect::Clear() {
  _burstAge = kNoBurst;
}

void ParticleEffect::Emit() {
  _burstAge = 0;
}

void ParticleEffect::Update() {
  const double dt = GetEngine().Time().DeltaTime();
  // Runs before the playing check so that particles left by Stop still age and die.
  _burstAge += dt;
  if (!_playing) return;
  _time += dt;
  while (_emitting && _time >= _duration) {
    if (_loop) {
      _time -= _duration;
      // A long frame may span several cycles: with a duration of 1.5, a time of 3.2 leaves 0.2,
      // and the burst is already 0.2 old.
      _burstAge = _time;
    } else {
      _emitting = false;
      _time = _duration;
    }
  }
  if (!_emitting && ParticleCount() == 0) _playing = false;
}

void ParticleEffect::OnEnable() {
  if (_playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
  Stop();
  Clear();
}

void ParticleEffect::Configure(const Json& fields) {
  SetDuration(fields.value("duration", _duration));
  _loop = fields.value("loop", _loop);
  _playOnAwake = fields.value("playOnAwake", _playOnAwake);
  SetBurstCount(fields.value("burstCount", _burstCount));
  SetStartLifetime(fields.value("startLifetime", _startLifetime));
  _startColor = ReadColor(fields, "startColor", _startColor);
}

}  // namespace makiru
