/*
 * Turns trigger contacts into cuts and switches a blade's trails, particles and collider for
 * whoever drives the blade. Configure stores the paths, Awake resolves them into references, and
 * the toggles act on those references, so a toggle made before Awake has no effect.
 */
#include "game/BladeBehaviour.h"

#include "game/LevelReferences.h"
#include "game/SushiSlotBehaviour.h"
#include "game/TemplateFields.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/physics/Collider.h"

namespace makiru {

void BladeBehaviour::Configure(const Json& fields) {
  _trailPath = TemplateFields::String(fields, "trail", _trailPath);
  _comboTrailPath = TemplateFields::String(fields, "comboTrail", _comboTrailPath);
  _comboParticlePath = TemplateFields::String(fields, "comboParticle", _comboParticlePath);
}

void BladeBehaviour::Awake() {
  _trail = LevelReferences::FindOwn<Trail>(*this, "trail", _trailPath);
  _comboTrail = LevelReferences::FindOwn<Trail>(*this, "comboTrail", _comboTrailPath);
  _comboParticle =
      LevelReferences::FindOwn<ParticleEffect>(*this, "comboParticle", _comboParticlePath);
  _collider = GetGameObject().GetComponent<Collider>();
  // A missing collider is only reported: the trails still work, but ToggleCollider then does
  // nothing.
  if (!_collider)
    Console::Error("\"" + GetGameObject().Name() + "\": a blade needs a trigger Collider");
}

void BladeBehaviour::OnTriggerEnter(Collider& other) {
  if (auto* slot = other.GetGameObject().GetComponent<SushiSlotBehaviour>()) slot->Cut();
}

// At most one trail emits: (true, false) gives the plain one, (true, true) the combo trail with
// its particles, and a false toggle turns all three effects off whatever combo says.
void BladeBehaviour::ToggleTrail(bool toggle, bool combo) {
  if (Trail* trail = _trail.Get()) trail->SetEmitting(toggle && !combo);
  if (Trail* trail = _comboTrail.Get()) trail->SetEmitting(toggle && combo);
  if (ParticleEffect* particle = _comboParticle.Get()) {
    if (toggle && combo)
      particle->Play();
    else
      particle->Stop();
  }
}

void BladeBehaviour::ToggleCollider(bool toggle) {
  if (Collider* collider = _collider.Get()) collider->SetEnabled(toggle);
}

}  // namespace makiru
