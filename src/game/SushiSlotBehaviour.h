#pragma once
// One slot of the cutting board: a place on the ring where a sushi roll lies and creeps
// towards the blades; a blade passing through the slot cuts the front piece off, which pays
// and flies to the plate, and a fresh roll takes its place.
//
//   { "name": "Slot_3", "euler": [0, 0, 135],
//     "components": [ { "type": "Collider", ... },
//                     { "type": "SushiSlotBehaviour", "sushiPosition": "SushiPosition",
//                       "blocker": "Blocker", "rotation": [0, 90, 0] } ],
//     "children": [ { "name": "SushiPosition", "position": [0, 0.5, 0] },
//                   { "name": "Blocker" } ] }
//
// Where the slot lies on the ring comes from its local z angle: (z - zAngleOffset) / 360,
// so with the default offset of 90 a slot at 90° is at 0, one at 270° at 0.5. The blades'
// progress over a turn is read from the level's shared FloatVariable ("bladeProgress", a
// path below the level root, "BladeProgress" unless told). "sushiPosition" and "blocker" are
// paths below the slot.
//
// A closed slot shows its blocker and has its collider off, so no blade can cut it. The
// first blade hit after opening only starts the roll sliding and pays nothing; every later
// hit pays EconomyController::IncomePerItem once. The rolls come from the level's sushi pool
// and go back to it when their flight ends (or when the level ends).

#include <string>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace makiru {

class Collider;
class FloatVariable;
class SushiBehaviour;

class SushiSlotBehaviour : public Component {
 public:
  // A cut that paid: raised after the money was added (counters and read-outs listen).
  static Event<> PieceCut;

  void Configure(const Json& fields) override;

  // Opens the slot: a roll, the blocker hidden, the collider on.
  void Activate();
  // A blade has passed through the slot.
  void Cut();
  // Puts a fresh roll from the level's pool at the slot's sushi position.
  void CreateSushi();

  bool Activated() const { return _activated; }
  void SetActivated(bool value) { _activated = value; }
  // The fraction of a turn since a blade last passed this slot, in (0, 1].
  float LocalBladeProgress() const;

  // The slot's place on the ring, 0 to 1 (computed when the slot is created).
  float Position() const { return _position; }
  SushiBehaviour* Sushi() const { return _sushi.Get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string _bladeProgressPath = "BladeProgress";
  std::string _sushiPositionPath;
  std::string _blockerPath;
  Ref<FloatVariable> _bladeProgress;
  Ref<GameObject> _sushiPosition;
  Ref<GameObject> _blocker;
  float _zAngleOffset = 90;
  Vector3 _rotation;
  float _sushiZMoveDistance = 0.1f;
  float _position = 0;
  Vector3 _initialSushiPosition;
  Ref<SushiBehaviour> _sushi;
  bool _cut = false;
  Ref<Collider> _collider;
  bool _blockerRemoved = false;
  bool _activated = false;
  static const ClassWideReset _reset;
};

}  // namespace makiru
