/*
 * Collects a row's slots once at creation and opens them in order by advancing an index that never
 * goes back. Showing the row and opening its slots are separate steps, so a caller needs both
 * before an opened slot can be seen in a hidden row.
 */
#include "game/SlotRowController.h"

#include "game/LevelReferences.h"
#include "game/TemplateFields.h"

namespace makiru {

void SlotRowController::Configure(const Json& fields) {
  _meshPath = TemplateFields::String(fields, "mesh", _meshPath);
  _slotsParentPath = TemplateFields::String(fields, "slotsParent", _slotsParentPath);
}

void SlotRowController::Awake() {
  if (Transform* mesh = LevelReferences::FindOwn(*this, "mesh", _meshPath))
    _mesh = &mesh->GetGameObject();
  if (Transform* parent = LevelReferences::FindOwn(*this, "slotsParent", _slotsParentPath)) {
    _slotsParent = &parent->GetGameObject();
    for (SushiSlotBehaviour* slot :
         parent->GetGameObject().GetComponentsInChildren<SushiSlotBehaviour>(true))
      _slots.emplace_back(slot);
  }
}

void SlotRowController::ActivateNextSlot() {
  // With 3 slots the index goes from -1 to 0, 1 and 2, and the fourth call stops here because 2 >=
  // 2. An empty row stops at once, as -1 >= -1.
  if (_lastActivatedSlot >= TotalSlotCount() - 1) return;
  ++_lastActivatedSlot;
  if (SushiSlotBehaviour* slot = _slots[static_cast<std::size_t>(_lastActivatedSlot)].Get())
    slot->Activate();
}

void SlotRowController::ActivateRow() {
  if (GameObject* mesh = _mesh.Get()) mesh->SetActive(true);
  if (GameObject* slots = _slotsParent.Get()) slots->SetActive(true);
}

// Destroyed slots are not counted here, though TotalSlotCount still includes them.
int SlotRowController::InActiveSlots() const {
  int closed = 0;
  for (const auto& slot : _slots)
    if (const SushiSlotBehaviour* live = slot.Get(); live && !live->Activated()) ++closed;
  return closed;
}

}  // namespace makiru
