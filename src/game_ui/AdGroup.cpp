/*
 * Resolves each part of the ad layout from its own key in `paths`, searching from the owning
 * component, and returns the group by value. The lookups are independent, so one missing part does
 * not stop the others, and users of the group test each Ref before they touch it.
 */
#include "game_ui/AdGroup.h"

#include "game_ui/GroupLinks.h"

namespace makiru {

AdGroup AdGroup::Link(const Component& owner, const Json& paths) {
  AdGroup group;
  group.MultiplierArea = group_links::Part<RectTransform>(owner, paths, "multiplierArea");
  group.EarnedAmountArea = group_links::Part<RectTransform>(owner, paths, "earnedAmountArea");
  group.GroupMainObject = group_links::Object(owner, paths, "groupMainObject");
  group.EarnedAmountText = group_links::Part<Text>(owner, paths, "earnedAmountText");
  group.ClaimButton = group_links::Part<Button>(owner, paths, "claimButton");
  group.MultiplierGauge = group_links::Part<RectTransform>(owner, paths, "multiplierGauge");
  group.MultiplierGaugeStartPos =
      group_links::Part<RectTransform>(owner, paths, "multiplierGaugeStartPos");
  group.MultiplierGaugeEndPos =
      group_links::Part<RectTransform>(owner, paths, "multiplierGaugeEndPos");
  group.InitialCoinTransform =
      group_links::Part<RectTransform>(owner, paths, "initialCoinTransform");
  return group;
}

}  // namespace makiru
