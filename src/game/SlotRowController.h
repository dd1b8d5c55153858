#pragma once
// One row of the cutting board: a ring of slots on its own board mesh. The count upgrade
// opens the row's slots one by one, in hierarchy order; a row that has not been reached yet
// is hidden.
//
//   { "name": "Row_1", "components": [ { "type": "SlotRowController",
//                                        "mesh": "Mesh", "slotsParent": "Slots" } ],
//     "children": [ { "name": "Mesh", "active": false }, { "name": "Slots", "active": false,
//                     "children": [ ...slots... ] } ] }
//
// "mesh" and "slotsParent" are paths below the row. The slots are collected when the row is
// created, inactive ones included; they belong to the level and go with it.

#include <vector>

#include "game/SushiSlotBehaviour.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class SlotRowController : public Component {
 public:
  void Configure(const Json& fields) override;

  // Opens the next closed slot; nothing once the last slot has been opened.
  void ActivateNextSlot();
  // Shows the row's board and slots.
  void ActivateRow();

  int TotalSlotCount() const { return static_cast<int>(_slots.size()); }
  int InActiveSlots() const;

 protected:
  void Awake() override;

 private:
  std::string _meshPath;
  std::string _slotsParentPath;
  Ref<GameObject> _mesh;
  Ref<GameObject> _slotsParent;
  std::vector<Ref<SushiSlotBehaviour>> _slots;
  int _lastActivatedSlot = -1;
};

}  // namespace makiru
