/*
 * Builds the group by resolving each named path against the owner, one lookup per part, so that
 * the panel can work with typed references.
 */
#include "game_ui/NonAdGroup.h"

#include "game_ui/GroupLinks.h"

namespace makiru {

NonAdGroup NonAdGroup::Link(const Component& owner, const Json& paths) {
  NonAdGroup group;
  group.EarnedAmountArea = group_links::Part<RectTransform>(owner, paths, "earnedAmountArea");
  // Linked as a bare object, since no particular component is required of it.
  group.GroupMainObject = group_links::Object(owner, paths, "groupMainObject");
  group.ClaimButton = group_links::Part<Button>(owner, paths, "claimButton");
  group.EarnedAmountText = group_links::Part<Text>(owner, paths, "earnedAmountText");
  group.InitialCoinTransform =
      group_links::Part<RectTransform>(owner, paths, "initialCoinTransform");
  return group;
}

}  // namespace makiru
