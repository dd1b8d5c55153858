/*
 * Decides whether an object's controls may be used by asking the groups from the object up to the
 * root.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"
#include "platform/Json.h"

namespace makiru {

// The nearest group speaks first, and its refusal is tested before its IgnoreParentGroups, so a
// group with both set as barriers still refuses.
bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->IsActiveAndEnabled()) continue;
      if (!group->_interactable) return false;
      if (group->_ignoreParentGroups) return true;
    }
  }
  return true;
}

void CanvasGroup::Configure(const Json& fields) {
  SetAlpha(fields.value("alpha", _alpha));
  _interactable = fields.value("interactable", _interactable);
  _blocksRaycasts = fields.value("blocksRaycasts", _blocksRaycasts);
  _ignoreParentGroups = fields.value("ignoreParentGroups", _ignoreParentGroups);
}

}  // namespace makiru
