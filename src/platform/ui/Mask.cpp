#include "platform/ui/Mask.h"

#include "platform/ui/RectTransform.h"

namespace makiru {

void Mask::Awake() {
  // The rectangle is what clips, so a mask always has one.
  RectTransform::Of(GetGameObject());
}

}  // namespace makiru
