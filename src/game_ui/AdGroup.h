#pragma once
// The parts of the game-over panel's ad layout: the multiplier gauge with its needle and the
// two ends of its sweep, the earned amount and the claim button. Linked from template data by
// their paths below the panel:
//   { "multiplierArea", "earnedAmountArea", "groupMainObject", "earnedAmountText",
//     "claimButton", "multiplierGauge", "multiplierGaugeStartPos", "multiplierGaugeEndPos",
//     "initialCoinTransform" }
// A path that leads nowhere is reported and leaves its part empty.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

struct AdGroup {
  Ref<RectTransform> MultiplierArea;
  Ref<RectTransform> EarnedAmountArea;
  Ref<GameObject> GroupMainObject;
  Ref<Text> EarnedAmountText;
  Ref<Button> ClaimButton;
  Ref<RectTransform> MultiplierGauge;
  Ref<RectTransform> MultiplierGaugeStartPos;
  Ref<RectTransform> MultiplierGaugeEndPos;
  Ref<RectTransform> InitialCoinTransform;

  static AdGroup Link(const Component& owner, const Json& paths);
};

}  // namespace makiru
