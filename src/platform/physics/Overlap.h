#pragma once
// Whether two placed shapes share a point: oriented box against oriented box (separating
// axes), sphere against box, sphere against sphere. Shapes that only touch overlap.

#include "platform/physics/WorldShape.h"

namespace makiru {

bool Overlaps(const WorldShape& a, const WorldShape& b);

}  // namespace makiru
