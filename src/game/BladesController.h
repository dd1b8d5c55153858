#pragma once
// The turning blade set of a level. It turns about its own z axis, one turn every `speed`
// seconds, and publishes its progress through the turn (its local z angle / 360) into the
// level's shared FloatVariable, which every slot reads.
//
//   { "name": "Blades", "components": [ { "type": "BladesController",
//       "bladeProgress": "BladeProgress", "blades": [ "Blade_1", "Blade_2" ] } ],
//     "children": [ { "name": "Blade_1", ... }, { "name": "Blade_2", "active": false, ... } ] }
//
// "blades" are paths below the set, smallest first; one is shown at a time, the first at the
// start, so every other blade should start hidden. "bladeProgress" is a path below the level
// root ("BladeProgress" unless told). The turning tween is killed when the set is disabled
// or destroyed.

#include <string>
#include <vector>

#include "game/BladeBehaviour.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class FloatVariable;

class BladesController : public Component {
 public:
  void Configure(const Json& fields) override;

  // Turns once every `speed` seconds, for ever (a smaller speed is a faster blade).
  void Move(float speed);
  // Stops turning and switches the current blade's trails off.
  void Stop();
  // Shows the next, larger blade with its collider on; nothing on the last blade.
  void Upgrade();

  // nullptr for a set without blades.
  BladeBehaviour* CurrentBlade() const;
  int BladeIndex() const { return _bladeIndex; }
  // The duration of a turn while turning; 0 while stopped.
  float TurnDuration() const { return _rotateTween.IsActive() ? _turnDuration : 0; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string _bladeProgressPath = "BladeProgress";
  std::vector<std::string> _bladePaths;
  Ref<FloatVariable> _bladeProgress;
  std::vector<Ref<BladeBehaviour>> _blades;
  int _bladeIndex = 0;
  Tween _rotateTween;
  float _turnDuration = 0;
};

}  // namespace makiru
