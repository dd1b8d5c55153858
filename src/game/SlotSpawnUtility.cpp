/*
 * Fills a ring by copying a slot template around a start slot that already exists, giving each
 * copy the same position and scale and a different z rotation. Spawn does not remove earlier
 * copies, so Clear has to come first when the ring is rebuilt.
 */
#include "game/SlotSpawnUtility.h"

#include <vector>

#include "game/LevelReferences.h"
#include "game/TemplateFields.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {

void SlotSpawnUtility::Configure(const Json& fields) {
  _startPath = TemplateFields::String(fields, "start", _startPath);
  _templatePath = TemplateFields::String(fields, "template", _templatePath);
  _totalSlotCount = TemplateFields::Int(fields, "totalSlotCount", _totalSlotCount);
}

Transform* SlotSpawnUtility::StartSlot() const {
  return LevelReferences::FindOwn(*this, "start", _startPath);
}

float SlotSpawnUtility::CopyAngle(float startAngle, int index, int totalSlotCount) {
  // Whole degrees only: 7 slots give a step of 51, so the last copy is 306 degrees from the start
  // and the closing gap is 54. The count must not be 0, which Spawn checks beforehand.
  const int step = 360 / totalSlotCount;
  float angle = startAngle;
  for (int i = 0; i < index; ++i) {
    angle += static_cast<float>(step);
    // Exactly 360 is kept: from 90 with 4 slots, the copies get 180, 270 and 360.
    if (angle > 360) angle -= 360;
  }
  return angle;
}

void SlotSpawnUtility::Spawn() {
  Transform* start = StartSlot();
  if (!start) return;
  if (_totalSlotCount < 1) {
    Console::Error("\"" + GetGameObject().Name() + "\": totalSlotCount must be at least 1");
    return;
  }
  const Prefab* slot = GetEngine().GetResources().LoadPrefab(_templatePath);
  if (!slot) {
    Console::Error("\"" + GetGameObject().Name() + "\": the slot template \"" + _templatePath +
                   "\" cannot be loaded");
    return;
  }
  const Vector3 euler = start->LocalEulerAngles();
  // Starts at 1 because the start slot is the first of the total.
  for (int i = 1; i < _totalSlotCount; ++i) {
    GameObject* copy = GetEngine().Instantiate(*slot, &GetTransform());
    if (!copy) return;
    copy->SetName(start->GetGameObject().Name() + " (" + std::to_string(i) + ")");
    Transform& t = copy->GetTransform();
    t.SetLocalPosition(start->LocalPosition());
    t.SetLocalScale(start->LocalScale());
    t.SetLocalEulerAngles({euler.x, euler.y, CopyAngle(euler.z, i, _totalSlotCount)});
  }
}

void SlotSpawnUtility::Clear() {
  const Transform* start = StartSlot();
  // The list is copied so that destroying children cannot disturb the loop.
  const std::vector<Transform*> children = GetTransform().Children();
  // If the start slot is not found, start is null and every child is destroyed.
  for (Transform* child : children)
    if (child != start) GetEngine().Destroy(child->GetGameObject());
}

}  // namespace makiru
