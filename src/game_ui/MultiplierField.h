#pragma once
// One zone of the game-over panel's multiplier gauge: its marker on the gauge's track, its
// label ("x3") and the factor it applies to the level's earnings.
//
//   int zone = MultiplierFieldIndexAt(fields, gaugeWorldX);   // the zone under the needle
//
// The zones lie left to right along the sweep; a zone reaches up to its marker, so the
// needle is in the first zone whose marker lies right of it, and in the last zone when it is
// right of every marker.

#include <vector>

#include "platform/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

struct MultiplierField {
  Ref<RectTransform> Field;
  Ref<makiru::Text> FieldText;
  int MultiplierValue = 1;
};

// The index of the zone at world x `x`; -1 when there are no zones. A zone whose marker has
// gone is skipped.
int MultiplierFieldIndexAt(const std::vector<MultiplierField>& fields, float x);

}  // namespace makiru
