#pragma once
// One blade of a level's blade set: its trigger collider cuts every open slot it passes
// through, and its trails and combo particles show how hard the player is tapping.
//
//   { "name": "Blade_1", "components": [ { "type": "Collider", ... },
//       { "type": "BladeBehaviour", "trail": "Trail", "comboTrail": "ComboTrail",
//         "comboParticle": "ComboParticle" } ], "children": [ ... ] }
//
// The three effect fields are paths below the blade. The collider is the blade's own (on the
// blade's object, where the trigger notifications arrive), found when the blade is created;
// a blade that starts hidden is created when it is first shown.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class Collider;
class ParticleEffect;
class Trail;

class BladeBehaviour : public Component {
 public:
  void Configure(const Json& fields) override;

  // The plain trail while tapping, the combo trail and particles during a combo.
  void ToggleTrail(bool toggle, bool combo);
  void ToggleCollider(bool toggle);

  Collider* GetCollider() const { return _collider.Get(); }

  // Cuts the slot whose collider the blade has met.
  void OnTriggerEnter(Collider& other) override;

 protected:
  void Awake() override;

 private:
  std::string _trailPath;
  std::string _comboTrailPath;
  std::string _comboParticlePath;
  Ref<Trail> _trail;
  Ref<Trail> _comboTrail;
  Ref<ParticleEffect> _comboParticle;
  Ref<Collider> _collider;
};

}  // namespace makiru
