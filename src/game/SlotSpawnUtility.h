#pragma once
// Lays a ring of slots out around the blades: from the first slot (`Start`) it makes
// TotalSlotCount - 1 more, each turned about z by a further 360 / TotalSlotCount degrees
// (whole degrees) from the previous one. A building tool: the shipped levels carry their
// rings already laid out (resources/Levels/generate_levels.py writes them the same way).
//
//   { "name": "Slots", "components": [ { "type": "SlotSpawnUtility", "start": "Slot",
//       "template": "Slots/Slot", "totalSlotCount": 8 } ], "children": [ { "name": "Slot", ... } ]
//       }
//
// "start" is a path below the utility's object; the copies become its children too. Our
// scene objects cannot be copied once live, so the copies are made from "template", the
// resource path of the template that Start was made from, and take Start's local pose turned
// further. Clear() destroys every child but Start (at the end of the frame, as always).

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace makiru {

class SlotSpawnUtility : public Component {
 public:
  void Configure(const Json& fields) override;

  void Spawn();
  void Clear();

  // The first slot, "start" (a plain Start() would hide the engine's first-frame hook).
  Transform* StartSlot() const;
  int TotalSlotCount() const { return _totalSlotCount; }
  void SetTotalSlotCount(int count) { _totalSlotCount = count; }

  // The z angle of copy `index` (1 for the first copy) of a start at `startAngle`.
  static float CopyAngle(float startAngle, int index, int totalSlotCount);

 private:
  std::string _startPath;
  std::string _templatePath;
  int _totalSlotCount = 0;
};

}  // namespace makiru
