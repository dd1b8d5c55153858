#pragma once
// The parts of the game-over panel's no-ad layout: the earned amount and the one claim
// button. Linked from template data by their paths below the panel:
//   { "earnedAmountArea", "groupMainObject", "claimButton", "earnedAmountText",
//     "initialCoinTransform" }
// A path that leads nowhere is reported and leaves its part empty.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

struct NonAdGroup {
  Ref<RectTransform> EarnedAmountArea;
  Ref<GameObject> GroupMainObject;
  Ref<Button> ClaimButton;
  Ref<Text> EarnedAmountText;
  Ref<RectTransform> InitialCoinTransform;

  static NonAdGroup Link(const Component& owner, const Json& paths);
};

}  // namespace makiru
