/*
 * Finds a gauge zone by scanning markers ordered left to right.
 */
#include "game_ui/MultiplierField.h"

#include "platform/Transform.h"

namespace makiru {

int MultiplierFieldIndexAt(const std::vector<MultiplierField>& fields, float x) {
  // The comparison is strict: with markers at 10, 20 and 30, x = 20 gives index 2.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].Field && fields[i].Field->GetTransform().Position().x > x)
      return static_cast<int>(i);
  return static_cast<int>(fields.size()) - 1;
}

}  // namespace makiru
